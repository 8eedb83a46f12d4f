# SPDX-License-Identifier: MIT
# The helpers each program's CMakeLists.txt is made of, so that the three
# folders read alike: checker_program makes the core, the program and its
# tests and fuzz targets; checker_tests and checker_fuzz_target are called
# from the folder's tests/ and fuzz/. Every target links checkers_flags.

# checker_kernels(sources...): marks files built with vector target
# attributes. gcc does not align the stack for AVX registers on Windows; the
# kernels' spills must not assume it.
function(checker_kernels)
  if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -Wa,-muse-unaligned-vector-move)
  endif()
endfunction()

# checker_program(NAME [LOGIC_ERROR_VERDICTS] CORE sources... KERNELS
# sources...): the in-process core NAME_core, the program NAME (its main.cpp)
# on it, and the folder's tests/ and fuzz/. KERNELS are the core's files
# built with vector target attributes. Tests and fuzz targets use
# NAME_core_checked: with LOGIC_ERROR_VERDICTS (a core that turns a logic
# error into a verdict) the same core built with
# CHECKERS_LOGIC_ERRORS_TERMINATE, so that a logic error stops the process
# instead; otherwise NAME_core itself.
function(checker_program name)
  cmake_parse_arguments(P "LOGIC_ERROR_VERDICTS" "" "CORE;KERNELS" ${ARGN})
  list(APPEND P_CORE ${P_KERNELS})
  checker_kernels(${P_KERNELS})
  add_library(${name}_core STATIC ${P_CORE})
  target_link_libraries(${name}_core PUBLIC platform judgement cpu reading PRIVATE checkers_flags)
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${name}_core checkers_flags)
  if((CHECKERS_TESTS OR CHECKERS_FUZZ) AND P_LOGIC_ERROR_VERDICTS)
    add_library(${name}_core_checked STATIC ${P_CORE})
    target_link_libraries(${name}_core_checked PUBLIC platform judgement cpu reading PRIVATE checkers_flags)
    target_compile_definitions(${name}_core_checked PRIVATE CHECKERS_LOGIC_ERRORS_TERMINATE)
  elseif(CHECKERS_TESTS OR CHECKERS_FUZZ)
    add_library(${name}_core_checked ALIAS ${name}_core)
  endif()
  if(CHECKERS_TESTS OR CHECKERS_FUZZ)
    add_subdirectory(fuzz)
  endif()
  checkers_install_program(${name})
  if(CHECKERS_TESTS)
    add_subdirectory(tests)
  endif()
endfunction()

# libFuzzer's FuzzedDataProvider is one header; the replay of the corpora
# needs it under g++ too. Copied alone: the rest of clang's include folder
# would shadow g++'s own headers.
# The test build cannot do without it: configure stops at once, naming the
# package, rather than the build halfway through.
set(CHECKERS_FUZZED_DATA_PROVIDER_GLOB /usr/lib/llvm-*/lib/clang/*/include/fuzzer/FuzzedDataProvider.h
    CACHE STRING "Where the test build looks for libFuzzer's FuzzedDataProvider.h (a glob)")
if(CHECKERS_TESTS)
  file(GLOB fuzzed_data_provider ${CHECKERS_FUZZED_DATA_PROVIDER_GLOB})
  if(NOT fuzzed_data_provider)
    message(FATAL_ERROR "The test suite needs libFuzzer's fuzzer/FuzzedDataProvider.h and none matches "
                        "${CHECKERS_FUZZED_DATA_PROVIDER_GLOB}: install it (sudo apt-get install "
                        "libclang-rt-14-dev), set CHECKERS_FUZZED_DATA_PROVIDER_GLOB to where it is, or "
                        "build the programs alone (cmake --workflow --preset examples).")
  endif()
  list(GET fuzzed_data_provider 0 fuzzed_data_provider)
  configure_file(${fuzzed_data_provider} ${PROJECT_BINARY_DIR}/fuzz-include/fuzzer/FuzzedDataProvider.h
                 COPYONLY)
endif()

# checker_fuzz_target(NAME SOURCES... LIBS... CORPUS dir [DICT file]). In the
# fuzz build: a libFuzzer target, and a CTest case that runs it for
# CHECKERS_FUZZ_SECONDS from the seed corpus kept in the repo (new inputs go
# to the build tree, never the repo). In the test build: NAME_replay, the same
# entry point run once on every stored input, so that one that regresses
# fails the everyday suite.
function(checker_fuzz_target name)
  cmake_parse_arguments(F "" "CORPUS;DICT" "SOURCES;LIBS" ${ARGN})
  if(CHECKERS_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_link_libraries(${name} PRIVATE ${F_LIBS} checkers_flags)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
    file(MAKE_DIRECTORY ${work})
    set(dict "")
    if(F_DICT)
      set(dict -dict=${F_DICT})
    endif()
    add_test(NAME ${name}
             COMMAND ${name} -max_total_time=${CHECKERS_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
                     -print_final_stats=1 -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/${name}-
                     ${dict} ${work} ${F_CORPUS})
    set_tests_properties(${name} PROPERTIES LABELS fuzz)
  else()
    add_executable(${name}_replay ${F_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay.cpp)
    target_link_libraries(${name}_replay PRIVATE ${F_LIBS} checkers_flags)
    target_include_directories(${name}_replay SYSTEM PRIVATE ${PROJECT_BINARY_DIR}/fuzz-include)
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${F_CORPUS})
    set_tests_properties(${name}_replay PROPERTIES LABELS replay)
  endif()
endfunction()

# checker_tests(NAME SOURCES...): the in-process tests NAME_test of the core,
# and the black-box tests NAME_blackbox (blackbox_test.cpp) run against the
# built program.
function(checker_tests name)
  add_executable(${name}_test ${ARGN})
  target_link_libraries(${name}_test PRIVATE ${name}_core_checked memory_io GTest::gtest_main
                                             checkers_flags)
  add_test(NAME ${name} COMMAND ${name}_test)
  add_executable(${name}_blackbox blackbox_test.cpp)
  target_link_libraries(${name}_blackbox PRIVATE blackbox_main platform checkers_flags)
  add_test(NAME ${name}_blackbox COMMAND ${name}_blackbox --program=$<TARGET_FILE:${name}>)
endfunction()
