# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix: posix threads,
# so std::thread and std::mutex work). The libraries built for Windows (scripts/win-toolchain.sh) are in
# ARDENO_WIN_PREFIX, given on the command line or in the environment.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)
set(CMAKE_AR /usr/bin/${MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "archiver")
set(CMAKE_RANLIB /usr/bin/${MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "ranlib")

if(NOT ARDENO_WIN_PREFIX AND DEFINED ENV{ARDENO_WIN_PREFIX})
  set(ARDENO_WIN_PREFIX $ENV{ARDENO_WIN_PREFIX})
endif()
# Try-compile projects run with a copy of this file: hand them the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ARDENO_WIN_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET} ${ARDENO_WIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config looks only at the Windows libraries.
if(ARDENO_WIN_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} ${ARDENO_WIN_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
