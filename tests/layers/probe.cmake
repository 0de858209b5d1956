# Builds one layers probe and checks its outcome: "unseen" — the compiler stops because the header is not
# found, and for that reason only; "seen" — it compiles.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET} RESULT_VARIABLE result
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
# gcc says "<header>: No such file or directory", clang "'<header>' file not found".
string(FIND "${output}" "${HEADER}: No such file or directory" notFound)
if(notFound EQUAL -1)
  string(FIND "${output}" "'${HEADER}' file not found" notFound)
endif()
if(OUTCOME STREQUAL "unseen")
  if(result EQUAL 0)
    message(FATAL_ERROR "${HEADER} was found and compiled: the layers let an upward include through\n${output}")
  elseif(notFound EQUAL -1)
    message(FATAL_ERROR "the probe failed, but not for a header not found:\n${output}")
  endif()
  message(STATUS "${HEADER} is not found, as it must not be")
else()
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${HEADER} should compile here:\n${output}")
  endif()
  message(STATUS "${HEADER} compiles")
endif()
