# The libraries' layers, enforced by the compiler. A library's headers are reached as "<folder>/<file>.h"
# through an include root of its own, a folder of the build that holds only a link to that library's
# source folder. A library's root is public to the libraries that link it, so a file sees the headers of
# its own library and of the libraries below it, and an include of a library above or beside it is not
# found ("No such file or directory"). tests/layers shows it.

set(ARDENO_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

# A link made once; a configure run again finds it in place (nothing is ever removed through a link).
function(ardeno_link target link)
  if(NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${target} ${link} SYMBOLIC)
  endif()
endfunction()

# ardeno_include_root(target folder [EXCEPT name...]): the target's headers are "<folder>/..." from
# src/<folder>; the entries named after EXCEPT (a sub-library's folder) are left out of the root.
function(ardeno_include_root target folder)
  cmake_parse_arguments(ARG "" "" "EXCEPT" ${ARGN})
  set(source ${CMAKE_SOURCE_DIR}/src/${folder})
  set(root ${ARDENO_INCLUDE_ROOTS}/${target})
  if(ARG_EXCEPT)
    # One link per entry of the folder, the sub-library's own folder left out (it has its own root). A
    # build made before the folder had a sub-library holds one link for the whole folder: that link goes
    # first, or the entries' links would be made through it, in the source folder, over its own files.
    if(IS_SYMLINK ${root}/${folder})
      file(REMOVE ${root}/${folder})
    endif()
    file(MAKE_DIRECTORY ${root}/${folder})
    file(GLOB entries RELATIVE ${source} ${source}/*)
    foreach(entry IN LISTS entries)
      if(NOT entry IN_LIST ARG_EXCEPT)
        ardeno_link(${source}/${entry} ${root}/${folder}/${entry})
      endif()
    endforeach()
  else()
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    ardeno_link(${source} ${root}/${folder})
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
