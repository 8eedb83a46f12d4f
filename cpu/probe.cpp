// SPDX-License-Identifier: MIT
#include "cpu/probe.h"

#if CPU_X86_64
#include <cpuid.h>
#endif
#if CPU_PROBE_GLIBC
#if defined(__clang__)
// glibc 2.36's header spells bool as C's _Bool, which clang++ does not take.
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif
#endif

namespace cpu {
namespace probe {

#if CPU_X86_64

// Finds out which vector paths can run here and picks among them. The features are read once, from
// the C library's record where that is built in and otherwise with CPUID, and supported() answers
// from that one result. PathChoice::widest() asks supported() about each path in its list.
Features byCpuid() {
    Features f;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return f;
    f.ssse3 = ecx & bit_SSSE3;
    const bool popcnt = ecx & bit_POPCNT;
    // The wider registers need the operating system to save them: XGETBV
    // says which it does, once OSXSAVE says XGETBV may be used.
    if (!(ecx & bit_OSXSAVE) || !(ecx & bit_AVX) || __get_cpuid_max(0, nullptr) < 7) return f;
    unsigned xcr0 = 0, xcr0High = 0;
    // ECX = 0 selects XCR0. The instruction faults while OSXSAVE is clear, so the return above
    // must come first.
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
    constexpr unsigned kYmm = 0x06;  // SSE and AVX state
    constexpr unsigned kZmm = 0xE6;  // ... and the opmask and upper ZMM state
    unsigned leaf7b = 0, leaf7c = 0;
    __cpuid_count(7, 0, eax, leaf7b, leaf7c, edx);
    f.avx2 = (xcr0 & kYmm) == kYmm && (leaf7b & bit_AVX2) && (leaf7b & bit_BMI) &&
             (leaf7b & bit_BMI2) && popcnt;
    // An XCR0 of 0x07 passes the kYmm test but masks to 0x06 under kZmm, so AVX2 is on and AVX-512
    // off.
    f.avx512 = f.avx2 && (xcr0 & kZmm) == kZmm && (leaf7b & bit_AVX512F) &&
               (leaf7b & bit_AVX512BW) && (leaf7c & bit_AVX512VBMI) && (leaf7c & bit_AVX512VBMI2);
    return f;
}

#endif

#if CPU_PROBE_GLIBC

Features byCLibrary() {
    Features f;
    // "Active" covers the operating system's support as well as the CPU's, so no XGETBV is needed
    // here.
    f.ssse3 = CPU_FEATURE_ACTIVE(SSSE3);
    f.avx2 = CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(BMI1) && CPU_FEATURE_ACTIVE(BMI2) &&
             CPU_FEATURE_ACTIVE(POPCNT);
    f.avx512 = f.avx2 && CPU_FEATURE_ACTIVE(AVX512F) && CPU_FEATURE_ACTIVE(AVX512BW) &&
               CPU_FEATURE_ACTIVE(AVX512_VBMI) && CPU_FEATURE_ACTIVE(AVX512_VBMI2);
    return f;
}

#endif

// The static is filled on the first call, even if several threads arrive together.
const Features& features() {
#if CPU_PROBE_GLIBC
    static const Features found = byCLibrary();
#elif CPU_X86_64
    static const Features found = byCpuid();
#else
    static const Features found;
#endif
    return found;
}

}  // namespace probe

const char* name(Path path) {
    switch (path) {
        case Path::scalar:
            return "scalar";
        case Path::sse2:
            return "SSE2";
        case Path::ssse3:
            return "SSSE3";
        case Path::avx2:
            return "AVX2";
        case Path::avx512:
            return "AVX-512";
    }
    return "?";
}

bool supported(Path path) {
    switch (path) {
        case Path::scalar:
            return true;
        case Path::sse2:
            return CPU_X86_64;
        case Path::ssse3:
            // Where CPU_X86_64 is 0, the && stops before any lookup.
            return CPU_X86_64 && probe::features().ssse3;
        case Path::avx2:
            return CPU_X86_64 && probe::features().avx2;
        case Path::avx512:
            return CPU_X86_64 && probe::features().avx512;
    }
    return false;
}

Path PathChoice::widest() const {
    // The last supported entry wins, so the list must run narrowest first and hold at least one
    // path.
    Path best = paths_[0];
    for (Path path : std::span(paths_, count_))
        if (supported(path)) best = path;
    return best;
}

}  // namespace cpu
