# SPDX-License-Identifier: MIT
# Run by cpack in each generator's staging tree before it is packed
# (CPACK_PRE_BUILD_SCRIPTS). An installed tree holds LICENSE and none of
# Debian's files, which mean nothing outside a Debian system; the .deb gets
# them here (its licence in the copyright file) and loses LICENSE.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(docdir ${root}/${CHECKERS_INSTALL_DOCDIR})
if(NOT IS_DIRECTORY ${docdir})
  message(FATAL_ERROR "package_contents.cmake: no ${docdir} in the staging tree")
endif()
file(REMOVE ${docdir}/LICENSE)
set(mode FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE
         OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# cpack's DESTDIR is still set: these paths are the staging tree's already.
set(destdir "$ENV{DESTDIR}")
set(ENV{DESTDIR} "")
file(INSTALL ${CHECKERS_DEBIAN_DOCS} DESTINATION ${docdir} ${mode})
file(INSTALL ${CHECKERS_DEBIAN_LINTIAN} DESTINATION ${root}/${CHECKERS_INSTALL_DATAROOTDIR}/lintian/overrides
     RENAME ${CPACK_PACKAGE_NAME} ${mode})
set(ENV{DESTDIR} "${destdir}")
