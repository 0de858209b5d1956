# Warnings are errors everywhere in the project's own code.
add_library(ardeno_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # The fuzz build: clang names gcc's local-shadowing warning differently.
  target_compile_options(ardeno_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Werror -Woverloaded-virtual -Wsuggest-override -Wshadow-uncaptured-local
    -Wnon-virtual-dtor -Wcast-qual -Wformat=2)
else()
  target_compile_options(ardeno_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Werror -Woverloaded-virtual -Wsuggest-override -Wshadow=local
    -Wnon-virtual-dtor -Wcast-qual -Wformat=2)
endif()
