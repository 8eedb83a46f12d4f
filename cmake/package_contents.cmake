# SPDX-License-Identifier: MIT
# Run by cpack in each generator's staging tree before it is packed
# (CPACK_PRE_BUILD_SCRIPTS): the .deb keeps Debian's own files and has its
# licence in the copyright file; the archives keep LICENSE and none of
# Debian's files, which mean nothing outside a Debian system.
set(stage ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
if(CPACK_GENERATOR STREQUAL "DEB")
  set(unwanted "share/doc/@name@/LICENSE")
else()
  set(unwanted "share/doc/@name@/copyright" "share/doc/@name@/changelog.Debian.gz" "share/doc/@name@/changelog.Debian"
               "share/lintian")
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES true RELATIVE ${stage} ${stage}/*)
foreach(path IN LISTS unwanted)
  string(REPLACE "@name@" "${CPACK_PACKAGE_NAME}" path "${path}")
  foreach(file IN LISTS staged)
    if(file MATCHES "(^|/)${path}$")
      file(REMOVE_RECURSE ${stage}/${file})
    endif()
  endforeach()
endforeach()
