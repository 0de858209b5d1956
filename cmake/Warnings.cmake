# Warnings are errors everywhere in the project's own code.
add_library(ardeno_warnings INTERFACE)
target_compile_options(ardeno_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Werror -Woverloaded-virtual -Wsuggest-override -Wshadow=local
  -Wnon-virtual-dtor -Wcast-qual -Wformat=2)
