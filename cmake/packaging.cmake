# SPDX-License-Identifier: MIT
# Installing and packaging: `cmake --install` puts the programs in bin/, their
# man pages in share/man/man1/ and the README and verdict tables in
# share/doc/contest-checkers/; CPack makes a .tar.gz and a .deb of that tree,
# and on a Windows build a .zip of the .exe files, README.txt and the tables.
#
# A program is linked as the build says (static-pie, -static or not) and joins
# the install and every package by one call after its add_executable, in any
# folder (checker_program makes it for the checkers):
#
#     add_executable(gridflip-cms ...)
#     checkers_install_program(gridflip-cms FORM_OF gridflip CONVENTION cms)
#
# NAME's man page is man/NAME.1.in, or for a judge's form (FORM_OF and
# CONVENTION given) the convention's template man/forms/CONVENTION.1.in
# filled in for the program (man/forms/README), with a test that it renders
# cleanly and, when docs/verdicts.md has a "## `NAME` verdicts" table, that
# it quotes every verdict there.

set(CHECKERS_PACKAGE_NAME contest-checkers)
set(CHECKERS_MAINTAINER "Contest checkers maintainers <maintainers@users.noreply.c-seed-f8c2a14d.example>")

# Debian keeps a package's documents under the package's name; the Windows
# archive is flat, so a judge finds the .exe files as soon as it is unpacked.
if(WIN32)
  set(CMAKE_INSTALL_BINDIR "." CACHE PATH "Programs")
  set(CMAKE_INSTALL_DOCDIR "." CACHE PATH "Documentation (README, verdict tables)")
else()
  set(CMAKE_INSTALL_DOCDIR "share/doc/${CHECKERS_PACKAGE_NAME}" CACHE PATH "Documentation (README, verdict tables)")
endif()
include(GNUInstallDirs)
# Installed directories get 0755 whatever the umask of the packaging machine.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)

find_program(CHECKERS_GZIP gzip)
find_program(CHECKERS_MAN man)
include(${PROJECT_SOURCE_DIR}/man/forms/programs.cmake)
set(CHECKERS_DOC_DIR ${PROJECT_BINARY_DIR}/doc)
# The four-argument programs' calls and verdict tables: installed as a
# document of its own, and what each man page is held to.
set(CHECKERS_VERDICTS ${PROJECT_SOURCE_DIR}/docs/verdicts.md)

function(checkers_install_program target)
  cmake_parse_arguments(P "" "FORM_OF;CONVENTION" "" ${ARGN})
  target_link_libraries(${target} PRIVATE checkers_version_ident)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CHECKERS_BIN_DIR})
  if(WIN32)
    checkers_version_resource(${target})
    # No link time in the PE header, so a rebuild gives the same bytes.
    target_link_options(${target} PRIVATE LINKER:--no-insert-timestamp)
  endif()
  set_property(GLOBAL APPEND PROPERTY CHECKERS_INSTALLED_PROGRAMS ${target})
  # The one place a program's link mode is chosen. A checker is started once
  # per test, so start-up time counts: link it whole.
  if(CHECKERS_STATIC_PIE)
    target_link_options(${target} PRIVATE -static-pie)
  elseif(CHECKERS_STATIC)
    target_link_options(${target} PRIVATE -static)
  endif()
  checkers_install_copy(${target} ${CMAKE_INSTALL_BINDIR})

  if(WIN32)
    return()
  endif()
  set(page ${CHECKERS_DOC_DIR}/man/${target}.1)
  if(P_FORM_OF)
    checkers_form_page(${P_FORM_OF} ${P_CONVENTION} ${page} source)
  else()
    set(source ${PROJECT_SOURCE_DIR}/man/${target}.1.in)
    if(NOT EXISTS ${source})
      return()
    endif()
    configure_file(${source} ${page} @ONLY)
  endif()
  if(CHECKERS_GZIP)
    # -n: no name or time stamp inside, so the .deb is the same on every build.
    add_custom_command(OUTPUT ${page}.gz COMMAND ${CHECKERS_GZIP} -9nkf ${page} DEPENDS ${source}
                       COMMENT "man page ${target}.1.gz")
    add_custom_target(${target}_man ALL DEPENDS ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  if(CHECKERS_TESTS)
    set(required OFF)
    if(target IN_LIST CHECKERS_PROGRAMS)
      set(required ON)
    endif()
    add_test(NAME man_${target}
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=${target} -DPAGE=${page} -DVERDICTS=${CHECKERS_VERDICTS}
                     -DTABLE_REQUIRED=${required} -DMAN=${CHECKERS_MAN} -P
                     ${PROJECT_SOURCE_DIR}/cmake/check_man_page.cmake)
    set_tests_properties(man_${target} PROPERTIES LABELS man)
  endif()
endfunction()

# checkers_install_copy(TARGET DESTINATION): installs a program (a copy of it
# for each call) into DESTINATION, stripped in a stripped install.
function(checkers_install_copy target destination)
  install(TARGETS ${target} RUNTIME DESTINATION ${destination})
  if(CMAKE_STRIP AND NOT WIN32)
    # A stripped release also drops the compilers' version strings, as
    # Debian's own packages do.
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>\"
    COMMAND_ERROR_IS_FATAL ANY)
endif()")
  endif()
endfunction()

# checkers_form_page(PROGRAM CONVENTION PAGE SOURCE_VAR): writes PAGE, the man
# page of PROGRAM-CONVENTION from its convention's template, and sets
# SOURCE_VAR to the files it is made from.
function(checkers_form_page program convention page source_var)
  set(forms ${PROJECT_SOURCE_DIR}/man/forms)
  set(template ${forms}/${convention}.1.in)
  set(sources ${template} ${forms}/programs.cmake)
  set(PROGRAM ${program})
  string(TOUPPER ${program} PROGRAM_UPPER)
  set(SUMMARY "${CHECKERS_MAN_SUMMARY_${program}}")
  if(SUMMARY STREQUAL "")
    message(FATAL_ERROR "man/forms/programs.cmake has no CHECKERS_MAN_SUMMARY_${program}")
  endif()
  set(notes "")
  foreach(name ${program} ${program}-${convention})
    if(EXISTS ${forms}/${name}.roff)
      file(READ ${forms}/${name}.roff text)
      string(APPEND notes "${text}")
      list(APPEND sources ${forms}/${name}.roff)
    endif()
  endforeach()
  # The flags a form knows, each in bold, or that it knows none.
  set(flags "${CHECKERS_MAN_FLAGS_${program}-${convention}}")
  if(flags)
    list(TRANSFORM flags PREPEND ".B ")
    list(JOIN flags "\nand\n" flags)
    set(FORM_FLAGS "Of the validator flags after\n.IR feedback_dir ,\nit knows\n${flags}\n(below); any other is accepted and ignored.")
  else()
    set(FORM_FLAGS "The validator flags after\n.I feedback_dir\nare accepted and ignored: none changes what the form does.")
  endif()
  file(READ ${template} text)
  string(REPLACE "@FORM_NOTES@\n" "${notes}" text "${text}")
  # Written only when it changes, so the .gz is not made again on every run.
  file(CONFIGURE OUTPUT ${page} CONTENT "${text}" @ONLY)
  # The folder too: a notes file added later is seen.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sources} ${forms})
  set(${source_var} ${sources} PARENT_SCOPE)
endfunction()

# The README, the document on calling the checkers with the verdict tables,
# the news and the licence; on Windows as text files with CR LF. The licence
# goes into the archives; the .deb has Debian's copyright file instead (see
# package_contents.cmake).
if(WIN32)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/README-windows.txt.in ${CHECKERS_DOC_DIR}/README.txt @ONLY
                 NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/NEWS.md ${CHECKERS_DOC_DIR}/NEWS.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CHECKERS_DOC_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  set(tables ${CHECKERS_DOC_DIR}/verdicts.txt)
  set(tables_dest ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${CHECKERS_DOC_DIR}/README.txt ${CHECKERS_DOC_DIR}/NEWS.txt ${CHECKERS_DOC_DIR}/LICENSE.txt
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  # In docs/, as in the source tree, so that the README's links hold.
  set(tables ${CHECKERS_DOC_DIR}/docs/verdicts.md)
  set(tables_dest ${CMAKE_INSTALL_DOCDIR}/docs)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/judges.md ${PROJECT_SOURCE_DIR}/docs/diagnosis.md
          DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/NEWS.md ${PROJECT_SOURCE_DIR}/LICENSE
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # Debian's own files (copyright, changelog.Debian.gz, the lintian
  # overrides) are no part of an installed tree: package_contents.cmake adds
  # them to the .deb alone.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CHECKERS_DOC_DIR}/changelog.Debian @ONLY)
  set(debian_docs ${PROJECT_SOURCE_DIR}/packaging/copyright)
  if(CHECKERS_GZIP)
    add_custom_command(OUTPUT ${CHECKERS_DOC_DIR}/changelog.Debian.gz
                       COMMAND ${CHECKERS_GZIP} -9nkf ${CHECKERS_DOC_DIR}/changelog.Debian
                       DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog.in)
    list(APPEND debian_docs ${CHECKERS_DOC_DIR}/changelog.Debian.gz)
  else()
    list(APPEND debian_docs ${CHECKERS_DOC_DIR}/changelog.Debian)
  endif()
  set(CHECKERS_DEBIAN_DOCS ${debian_docs})
  set(CHECKERS_DEBIAN_LINTIAN ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides)
endif()
if(CHECKERS_TESTS AND NOT WIN32)
  add_test(NAME readme_version COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}
                                       -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/check_readme_version.cmake)
endif()
add_custom_command(OUTPUT ${tables}
                   COMMAND ${CMAKE_COMMAND} -DVERDICTS=${CHECKERS_VERDICTS} -DOUT=${tables}
                           -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/verdict_tables.cmake
                   DEPENDS ${CHECKERS_VERDICTS} ${PROJECT_SOURCE_DIR}/cmake/verdict_tables.cmake
                   COMMENT "verdict tables from docs/verdicts.md")
add_custom_target(checkers_docs ALL DEPENDS ${tables} ${debian_docs})
install(FILES ${tables} DESTINATION ${tables_dest})

# checkers_release_epoch(NEWS VERSION OUT): OUT is midnight UTC of the date
# in NEWS's heading "## VERSION (YYYY-MM-DD)", in seconds since 1970, or
# empty (with a warning) when there is none.
function(checkers_release_epoch news version out)
  file(STRINGS ${news} heading REGEX "^## ${version} \\([0-9]+-[0-9]+-[0-9]+\\)")
  if(NOT heading MATCHES "\\(([0-9]+)-([0-9]+)-([0-9]+)\\)")
    message(WARNING "NEWS.md has no heading \"## ${version} (YYYY-MM-DD)\": "
                    "the packages take the time of the build and differ from build to build.")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  # The days from the civil date (proleptic Gregorian calendar), with March
  # as the first month so that a leap day ends the year. The "1xx - 100"
  # drops a month's or day's leading zero.
  set(y ${CMAKE_MATCH_1})
  math(EXPR m "1${CMAKE_MATCH_2} - 100")
  math(EXPR d "1${CMAKE_MATCH_3} - 100")
  if(m LESS_EQUAL 2)
    math(EXPR y "${y} - 1")
    math(EXPR m "${m} + 9")
  else()
    math(EXPR m "${m} - 3")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR yoe "${y} - ${era} * 400")
  math(EXPR doy "(153 * ${m} + 2) / 5 + ${d} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR epoch "(${era} * 146097 + ${doe} - 719468) * 86400")
  set(${out} ${epoch} PARENT_SCOPE)
endfunction()

# CPack. Every package name carries the version and the platform.
set(CPACK_PACKAGE_NAME ${CHECKERS_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the contest-checkers authors")
set(CPACK_PACKAGE_CONTACT ${CHECKERS_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "checker programs for a programming-contest judge")
set(CPACK_PACKAGE_DESCRIPTION
    "Three checkers that a contest judge runs after each test of a contestant's
solution: gridflip replays the row and column moves of the square-grid
problem, linematch compares the first line of the output with the answer's,
check compares output and answer as sequences of integers. Each takes the
maximum score, input, output and answer files and writes one verdict line
(Ukrainian, Windows-1251). Each also comes in four judge forms, drop-in
checkers for Kattis problem packages and DOMjudge (PROGRAM-kattis), CMS
(PROGRAM-cms), testlib judges (PROGRAM-testlib) and ejudge (PROGRAM-ejudge).
The programs are static and need no libraries.")
# The packages alone in packages/; cpack's staging trees (_CPack_Packages) stay
# beside it in the build folder.
set(CHECKERS_PACKAGES_DIR ${PROJECT_BINARY_DIR}/packages)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_OUTPUT_FILE_PREFIX packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${CHECKERS_PACKAGE_NAME}-${PROJECT_VERSION}-windows-x86_64)
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_PACKAGE_FILE_NAME ${CHECKERS_PACKAGE_NAME}-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# dpkg would name the build machine's architecture: a cross build names its own.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
# Per generator, in the cpack process: the time stamp every package carries
# and what each package leaves out or adds (package_contents.cmake). The time
# is the last commit's in a clone of this repository, else (a source archive)
# the release date of this version in NEWS.md, so that two builds of the same
# sources give the same bytes.
if(NOT DEFINED CHECKERS_SOURCE_DATE_EPOCH)
  set(CHECKERS_SOURCE_DATE_EPOCH "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    # Only this repository's own history: an unpacked archive inside some
    # other work tree must not take that tree's last commit.
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --show-toplevel
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    file(REAL_PATH "${PROJECT_SOURCE_DIR}" source_real)
    if(top AND EXISTS "${top}")
      file(REAL_PATH "${top}" top)
    endif()
    if(top STREQUAL source_real)
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                      OUTPUT_VARIABLE CHECKERS_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  if(CHECKERS_SOURCE_DATE_EPOCH STREQUAL "")
    checkers_release_epoch(${PROJECT_SOURCE_DIR}/NEWS.md ${PROJECT_VERSION} CHECKERS_SOURCE_DATE_EPOCH)
  endif()
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/cpack_options.cmake.in ${PROJECT_BINARY_DIR}/CPackOptions.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackOptions.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_contents.cmake)
include(CPack)

# The Windows .zip from the same configure: a mingw-w64 build of this tree as
# a sub-build, whose own CPack makes the archive, copied next to the others.
option(CHECKERS_PACKAGE_WINDOWS "Also build the Windows .zip (mingw-w64 sub-build)" OFF)
if(CHECKERS_PACKAGE_WINDOWS AND NOT WIN32)
  include(ExternalProject)
  set(zip ${CHECKERS_PACKAGE_NAME}-${PROJECT_VERSION}-windows-x86_64.zip)
  ExternalProject_Add(
    windows_zip
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${PROJECT_BINARY_DIR}/windows
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release
               -DCHECKERS_TESTS=OFF -DCHECKERS_WERROR=${CHECKERS_WERROR} -DCHECKERS_HARDEN=${CHECKERS_HARDEN}
               -DCHECKERS_SINGLE_FILE_SOURCES=${PROJECT_BINARY_DIR}/amalgamation
    INSTALL_COMMAND ${CMAKE_CPACK_COMMAND} -G ZIP --config <BINARY_DIR>/CPackConfig.cmake
    COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/packages/${zip} ${CHECKERS_PACKAGES_DIR}/${zip}
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
endif()
