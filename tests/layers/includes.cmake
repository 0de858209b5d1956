# The include scan: no file under ROOT includes a header through "..". The compiler looks for a quoted
# include beside the file first, so "../reports/ReportModules.h" from src/stock would reach a library
# beside it past the include roots; the scan refuses it. OUTCOME "clean": ROOT must have no such include;
# "refused": it must have one (the probe that shows the scan works).
file(GLOB_RECURSE files ${ROOT}/*.h ${ROOT}/*.cpp ${ROOT}/*.in)
if(OUTCOME STREQUAL "clean")
  # The planted file of the probe below is the one include through ".." the tests hold on purpose.
  list(FILTER files EXCLUDE REGEX "/tests/layers/climbing/")
endif()
set(offenders "")
foreach(file IN LISTS files)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH name ${ROOT} ${file})
    string(APPEND offenders "  ${name}: ${line}\n")
  endforeach()
endforeach()
if(OUTCOME STREQUAL "clean")
  if(offenders)
    message(FATAL_ERROR "includes that climb out of their folder (use <library>/<file>.h):\n${offenders}")
  endif()
  message(STATUS "no include under ${ROOT} climbs out of its folder")
else()
  if(NOT offenders)
    message(FATAL_ERROR "the scan found nothing under ${ROOT}, where a climbing include was planted")
  endif()
  message(STATUS "the scan refuses:\n${offenders}")
endif()
