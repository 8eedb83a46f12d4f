# SPDX-License-Identifier: MIT
# cmake -DWINDRES=PATH -DLIST=FILE -DVERSION=x.y.z -DPRODUCT=NAME -P check_resource.cmake
# Reads the version resource of every .exe named in FILE (one path a line)
# back with windres and fails unless it names the file, the product, the
# version as file and product version, a description and the licence.
file(STRINGS ${LIST} programs)
if(programs STREQUAL "")
  message(FATAL_ERROR "${LIST} names no program")
endif()
string(REPLACE "." ", " numeric "${VERSION}")
set(failed "")
foreach(program IN LISTS programs)
  get_filename_component(name ${program} NAME)
  execute_process(COMMAND ${WINDRES} -i ${program} -O rc RESULT_VARIABLE status OUTPUT_VARIABLE rc
                  ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    string(APPEND failed "\n  ${name}: windres failed: ${error}")
    continue()
  endif()
  foreach(
    wanted IN
    ITEMS "FILEVERSION ${numeric}, 0"
          "PRODUCTVERSION ${numeric}, 0"
          "VALUE \"FileVersion\", \"${VERSION}\""
          "VALUE \"ProductVersion\", \"${VERSION}\""
          "VALUE \"ProductName\", \"${PRODUCT}\""
          "VALUE \"OriginalFilename\", \"${name}\""
          "MIT License")
    string(FIND "${rc}" "${wanted}" at)
    if(at EQUAL -1)
      string(APPEND failed "\n  ${name}: no ${wanted}")
    endif()
  endforeach()
  if(NOT rc MATCHES "VALUE \"FileDescription\", \"[^\"]+\"")
    string(APPEND failed "\n  ${name}: no FileDescription")
  endif()
endforeach()
list(LENGTH programs count)
if(failed)
  message(FATAL_ERROR "version resources:${failed}")
endif()
message(STATUS "all ${count} programs carry the version resource of ${PRODUCT} ${VERSION}")
