# The Windows build (scripts/win-build.sh): the executable is a desktop program with its icon and version,
# and a small launcher for the Start-menu entry (packaging/windows/menu-launcher.cpp). The installer is
# made from the staged files by NSIS (packaging/windows/ardeno.nsi), not by CPack.
set(ARDENO_ICON ${CMAKE_SOURCE_DIR}/packaging/windows/ardeno.ico)

function(ardeno_windows_resources target exe description)
  set(ARDENO_EXE ${exe})
  set(ARDENO_DESCRIPTION ${description})
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/ardeno.rc.in ${CMAKE_BINARY_DIR}/packaging/${exe}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/packaging/${exe}.rc)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
endfunction()

ardeno_windows_resources(ardeno Ardeno "Ardeno - cadastro de produtos e controle de estoque")

add_executable(ardeno_menu ${CMAKE_SOURCE_DIR}/packaging/windows/menu-launcher.cpp)
set_target_properties(ardeno_menu PROPERTIES OUTPUT_NAME ArdenoMenu)
target_compile_definitions(ardeno_menu PRIVATE UNICODE _UNICODE)
target_link_options(ardeno_menu PRIVATE -municode -static)
target_link_libraries(ardeno_menu PRIVATE ardeno_warnings)
ardeno_windows_resources(ardeno_menu ArdenoMenu "Ardeno - inicia com o usuario do Windows")
