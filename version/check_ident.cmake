# SPDX-License-Identifier: MIT
# cmake -DLIST=FILE -DIDENT="contest-checkers x.y.z" -P check_ident.cmake
# Fails unless every program named in FILE (one path a line) holds IDENT as
# plain text.
file(STRINGS ${LIST} programs)
if(programs STREQUAL "")
  message(FATAL_ERROR "${LIST} names no program")
endif()
string(REGEX REPLACE "[.^$*+?()\\[\\]|\\\\]" "\\\\\\0" pattern "${IDENT}")
set(missing "")
foreach(program IN LISTS programs)
  file(STRINGS ${program} found REGEX "${pattern}")
  if(found STREQUAL "")
    string(APPEND missing "\n  ${program}")
  endif()
endforeach()
list(LENGTH programs count)
if(missing)
  message(FATAL_ERROR "These programs lack \"${IDENT}\":${missing}")
endif()
message(STATUS "all ${count} programs hold \"${IDENT}\"")
