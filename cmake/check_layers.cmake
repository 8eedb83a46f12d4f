# SPDX-License-Identifier: MIT
# cmake -DROOT=SOURCE_DIR -P check_layers.cmake
# Fails when an include breaks the house rules:
# - every include of a project file names it from the root ("check/judge.h"):
#   no bare name, no "../";
# - a folder's own code includes only its own folder and the folders below it:
#   platform, judgement, cpu and version at the ground; reading (the block
#   reader) one floor above it; the three programs above that, none
#   including another; adapters above the programs' ground
#   (its PROGRAM-CONVENTION main takes its core through a define, not here);
# - no folder's own code includes tests, testing or fuzz code.
# Tests, testing/, fuzz/ and bench/ code may include any layer.
set(level_platform 0)
set(level_judgement 0)
set(level_cpu 0)
set(level_version 0)
set(level_reading 1)
set(level_gridflip 2)
set(level_linematch 2)
set(level_check 2)
set(level_adapters 3)

set(folders platform judgement cpu version reading gridflip linematch check adapters tests fuzz bench)
set(files "")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp
       ${ROOT}/${folder}/*.c)
  list(APPEND files ${found})
endforeach()

set(faults "")
set(count 0)
foreach(file IN LISTS files)
  file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  string(REGEX MATCH "^[^/]+" home "${file}")
  set(own ON)
  if(file MATCHES "/(tests|testing|fuzz)/" OR home MATCHES "^(tests|fuzz|bench)$")
    set(own OFF)
  endif()
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" name "${line}")
    math(EXPR count "${count} + 1")
    if(name MATCHES "(^|/)\\.\\./" OR NOT name MATCHES "/")
      list(APPEND faults "${file}: \"${name}\" is not named from the root")
      continue()
    endif()
    if(NOT own)
      continue()
    endif()
    string(REGEX MATCH "^[^/]+" target "${name}")
    if(target STREQUAL "checkers")
      set(target version)  # checkers/version.h is generated from version/
    endif()
    if(name MATCHES "/(tests|testing|fuzz)/" OR target MATCHES "^(tests|fuzz|bench)$")
      list(APPEND faults "${file}: \"${name}\" is test code")
    elseif(NOT DEFINED level_${target})
      list(APPEND faults "${file}: \"${name}\" is in no layer")
    elseif(NOT target STREQUAL home AND NOT level_${target} LESS level_${home})
      list(APPEND faults "${file}: \"${name}\" is not below ${home}/")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()
list(LENGTH files file_count)
set(floors "")
foreach(level RANGE 3)
  set(here "")
  foreach(folder IN LISTS folders)
    if(DEFINED level_${folder} AND level_${folder} EQUAL level)
      list(APPEND here ${folder})
    endif()
  endforeach()
  list(JOIN here " " here)
  list(APPEND floors "${level}: ${here}")
endforeach()
list(JOIN floors "; " floors)
message(STATUS "floors ${floors}")
message(STATUS "${count} includes of ${file_count} files: each named from the root, none upwards")
