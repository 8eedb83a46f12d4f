# SPDX-License-Identifier: MIT
# cmake -DROOT=SOURCE_DIR -DVERSION=x.y.z -P check_readme_version.cmake
# Fails when the README lacks its "Version x.y.z" line, or when it or another
# document (HACKING.md, docs/*.md) names another version than the project's:
# in such a line or in a package's file name; or when the newest entry of
# NEWS.md is another release.
set(README ${ROOT}/README.md)
file(GLOB DOCS ${ROOT}/HACKING.md ${ROOT}/docs/*.md)
set(stale "")
set(stated OFF)
foreach(doc IN ITEMS ${README} ${DOCS})
  file(READ ${doc} text)
  string(REGEX MATCHALL "Version [0-9]+\\.[0-9]+\\.[0-9]+|contest-checkers[-_][0-9]+\\.[0-9]+\\.[0-9]+" named "${text}")
  foreach(name IN LISTS named)
    if(name MATCHES "^Version " AND "${doc}" STREQUAL "${README}")
      set(stated ON)
    endif()
    string(REGEX REPLACE "^.*[ _-]" "" version "${name}")
    if(NOT version STREQUAL VERSION)
      string(APPEND stale "\n  ${doc}: ${name}")
    endif()
  endforeach()
endforeach()
if(NOT stated)
  message(FATAL_ERROR "${README} has no line \"Version ${VERSION}\"")
endif()
if(stale)
  message(FATAL_ERROR "Another version than ${VERSION} is named:${stale}")
endif()

file(STRINGS ${ROOT}/NEWS.md headings REGEX "^## ")
list(GET headings 0 newest)
if(NOT newest MATCHES "^## ${VERSION}( |$)")
  message(FATAL_ERROR "NEWS.md: the newest entry is \"${newest}\", not ${VERSION}")
endif()
