# SPDX-License-Identifier: MIT
# Hardening of the released programs, the way current distributions build
# programs that read hostile input: checked string and memory calls (level 3
# where the compiler has the dynamic object sizes it needs), stack canaries,
# stack clash probes, control-flow protection, read-only relocations bound at
# start, and static-pie where the toolchain links it. Each flag a test build
# refuses is left out. Off in the sanitizer and fuzz builds, whose run-time checks these
# flags would only blur.
#
# Everything sits on the INTERFACE target checkers_hardening (empty when the
# option is off), so attaching it is one target_link_libraries line.
include(CheckCXXSourceCompiles)
include(CheckCXXCompilerFlag)

option(CHECKERS_HARDEN "Build with _FORTIFY_SOURCE, stack protector and clash probes, CET, full RELRO and static-pie"
       ON)
if(CHECKERS_SANITIZE OR CHECKERS_FUZZ)
  set(CHECKERS_HARDEN OFF)
endif()

add_library(checkers_hardening INTERFACE)
set(CHECKERS_STATIC_PIE OFF)
if(CHECKERS_HARDEN)
  # Level 3 checks sizes known only at run time; the compiler needs
  # __builtin_dynamic_object_size for it (g++ 12, clang 9).
  set(CMAKE_REQUIRED_FLAGS "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3 -Werror")
  check_cxx_source_compiles(
    "#include <cstring>\n#if !__has_builtin(__builtin_dynamic_object_size)\n#error\n#endif\nint main(int n, char**) { char b[8]; std::memset(b, 0, sizeof b); return b[n & 7]; }"
    CHECKERS_HAVE_FORTIFY_3)
  unset(CMAKE_REQUIRED_FLAGS)
  set(fortify 2)
  if(CHECKERS_HAVE_FORTIFY_3)
    set(fortify 3)
  endif()
  # _FORTIFY_SOURCE needs the optimiser; a compiler that predefines it would
  # warn about the redefinition, hence the -U first.
  target_compile_options(checkers_hardening INTERFACE $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE
                                                      -D_FORTIFY_SOURCE=${fortify}> -fstack-protector-strong)
  # Windows probes every new stack page itself (__chkstk), and mingw-w64's
  # g++ 12 fails on SEH unwind data with -fstack-clash-protection.
  set(flags cf-protection)
  if(NOT WIN32)
    list(APPEND flags stack-clash-protection)
  endif()
  foreach(flag IN LISTS flags)
    string(MAKE_C_IDENTIFIER "CHECKERS_HAVE_${flag}" have)
    check_cxx_compiler_flag(-f${flag} ${have})
    if(${have})
      target_compile_options(checkers_hardening INTERFACE -f${flag})
    endif()
  endforeach()
  # mingw-w64 keeps the canary's run-time support in libssp, which the driver
  # links only when it sees the flag at link time.
  target_link_options(checkers_hardening INTERFACE -fstack-protector-strong)
  if(NOT WIN32)
    target_link_options(checkers_hardening INTERFACE LINKER:-z,relro LINKER:-z,now)
    # Static and position-independent at once: where the toolchain links it,
    # the install hook (checkers_install_program) links a static program so.
    if(CHECKERS_STATIC)
      set(CMAKE_REQUIRED_FLAGS "-fPIE")
      set(CMAKE_REQUIRED_LINK_OPTIONS "-static-pie")
      check_cxx_source_compiles("#include <cstdio>\nint main() { return std::puts(\"\") < 0; }"
                                CHECKERS_HAVE_STATIC_PIE)
      unset(CMAKE_REQUIRED_FLAGS)
      unset(CMAKE_REQUIRED_LINK_OPTIONS)
      if(CHECKERS_HAVE_STATIC_PIE)
        set(CHECKERS_STATIC_PIE ON)
        set(CMAKE_POSITION_INDEPENDENT_CODE ON)
      endif()
    endif()
  endif()
endif()
