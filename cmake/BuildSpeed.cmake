# What keeps the builds short: a compiler cache, precompiled headers, moc and uic only where needed,
# and a fast linker.

# The compiler cache: ccache, with its store outside the tree (CCACHE_DIR, by default ~/.cache/ccache), so
# that a fresh clone on a machine that built before compiles only what changed. Paths below the source
# folder are hashed relative to it (CCACHE_BASEDIR) and the build folder is left out of the key, so every
# clone shares the entries; the sloppiness lets the precompiled headers be cached and used. ccache still
# hashes every header a file reads, the flags and the compiler: a changed one always compiles again.
option(ARDENO_CCACHE "Compile through ccache when it is installed" ON)
find_program(ARDENO_CCACHE_PROGRAM ccache)
if(ARDENO_CCACHE AND ARDENO_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${ARDENO_CCACHE_PROGRAM})
endif()

# The linker: mold when installed. About sixty binaries (tests, benchmarks, the program) each link the
# whole program; one of them links in 0.08 s with mold, 0.18 s with gold and 0.7 s with bfd (1.6 s in
# the sanitised build).
option(ARDENO_MOLD "Link with mold when it is installed" ON)
find_program(ARDENO_MOLD_PROGRAM mold)
if(ARDENO_MOLD AND ARDENO_MOLD_PROGRAM AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32)
  add_link_options(-fuse-ld=mold)
endif()

# Precompiled headers: the standard and Qt headers that nearly every file includes are compiled once per
# build for each kind of library instead of once per file. Three headers, each made by a small object
# library of its own: CORE (the database layer: no widgets), WIDGETS (every window library) and TESTS
# (the test binaries: the widgets and GoogleTest). The libraries reuse them, so a build makes three.
# gcc refuses a precompiled header made with another value of a macro the file also defines, and
# -Winvalid-pch (with -Werror) turns that into a build error: the headers' own targets link no more
# than the Qt modules their headers need, whose macros every user defines the same way.
# Every file still includes what it uses: clang-tidy reads the files without the precompiled header
# (scripts/tidy.py), so a missing include fails there.
option(ARDENO_PCH "Precompile the common standard and Qt headers" ON)

set(ARDENO_PCH_CORE_HEADERS
  <algorithm> <functional> <memory> <optional> <vector> <utility>
  <QString> <QStringList> <QVariant> <QDate> <QDateTime> <QHash> <QList> <QObject>)
set(ARDENO_PCH_CORE_LIBS Qt6::Core)
set(ARDENO_PCH_WIDGETS_HEADERS ${ARDENO_PCH_CORE_HEADERS}
  <QApplication> <QWidget> <QDialog> <QTableView> <QHeaderView> <QPushButton> <QLineEdit> <QLabel>
  <QBoxLayout> <QLocale> <QTimer> <QKeyEvent>)
set(ARDENO_PCH_WIDGETS_LIBS Qt6::Widgets)
# Not <QTest>: its macros read QT_TESTCASE_BUILDDIR, which Qt defines per test folder.
set(ARDENO_PCH_TESTS_HEADERS ${ARDENO_PCH_WIDGETS_HEADERS} <gtest/gtest.h>)
set(ARDENO_PCH_TESTS_LIBS Qt6::Widgets GTest::gtest)

# clang writes the headers' times into its precompiled header unless told not to, and the compiler cache
# could then never reuse one made in another clone.
if(ARDENO_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

# ardeno_precompiled(target CORE|WIDGETS|TESTS): the target compiles with that precompiled header.
function(ardeno_precompiled target kind)
  if(NOT ARDENO_PCH)
    return()
  endif()
  set(pch ardeno_pch_${kind})
  string(TOLOWER ${pch} pch)
  if(NOT TARGET ${pch})
    set(anchor ${CMAKE_BINARY_DIR}/pch/${pch}.cpp)
    file(WRITE ${anchor} "// The precompiled header ${pch} is made with this file.\n")
    add_library(${pch} OBJECT ${anchor})
    target_link_libraries(${pch} PRIVATE ${ARDENO_PCH_${kind}_LIBS} ardeno_warnings)
    target_precompile_headers(${pch} PRIVATE ${ARDENO_PCH_${kind}_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()

# moc and uic run for a target only when its sources need them: a Q_OBJECT or Q_GADGET class, a generated
# form (ui_*.h) or an included .moc file. For the others their steps, and the empty file they would
# compile, are left out. The sources are read again whenever one of them changes.
function(ardeno_autogen_when_needed target)
  set(needed OFF)
  foreach(source IN LISTS ARGN)
    get_filename_component(path ${source} ABSOLUTE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    file(READ ${path} text)
    if(text MATCHES "Q_OBJECT|Q_GADGET|#include \"ui_[^\"]*\\.h\"|#include \"[^\"]*\\.moc\"")
      set(needed ON)
    endif()
  endforeach()
  if(NOT needed)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
  endif()
endfunction()

