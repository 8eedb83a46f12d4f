// SPDX-License-Identifier: MIT
// How supported() finds what the CPU runs, apart so that a test can hold
// the two ways to each other.
#pragma once

#include "cpu/cpu.h"

namespace cpu::probe {

// The vector paths beyond the baseline that the CPU and the operating system
// (which must save the wider registers) run.
struct Features {
    bool ssse3 = false, avx2 = false, avx512 = false;
    bool operator==(const Features&) const = default;
};

#if CPU_X86_64
// One CPUID sequence and XGETBV of our own.
Features byCpuid();
#endif

// The header is C: its _Bool is a type only g++ takes in C++.
#if CPU_X86_64 && defined(__GLIBC__) && !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#define CPU_PROBE_GLIBC 1
// What glibc found at start for its own string functions: no CPUID at all.
Features byCLibrary();
#else
#define CPU_PROBE_GLIBC 0
#endif

// The way this build uses, run once.
const Features& features();

}  // namespace cpu::probe
