# SPDX-License-Identifier: MIT
# Cross-compiles the checkers for 64-bit ARM Linux with Debian's
# g++-aarch64-linux-gnu. The programs link statically as on x86-64; the test
# binaries run under qemu-aarch64 with the cross C library as their root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_STRIP aarch64-linux-gnu-strip)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
# No arm64 GoogleTest is installed: the build makes one from the sources
# libgtest-dev ships.
set(CHECKERS_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build the test suite with")
