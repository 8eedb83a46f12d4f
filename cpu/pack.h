// SPDX-License-Identifier: MIT
// Packing the chosen bytes of a 16-byte vector to its front with one byte
// shuffle (SSSE3), shared by the kernels that squeeze bytes out of a block.
#pragma once

#include <cstdint>

#include "cpu/cpu.h"

#if CPU_X86_64
#include <immintrin.h>
#endif

namespace cpu {

// For each 8-bit mask: the places of its set bits in order, one a byte (a
// shuffle control that gathers those bytes of 8 to the front), the same for
// the upper 8 of 16 bytes, and how many there are (a CPU with SSSE3 may
// lack POPCNT).
struct PackTable {
    std::uint64_t lower[256];
    std::uint64_t upper[256];
    unsigned char count[256];
};

constexpr PackTable makePackTable() {
    PackTable t{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        std::uint64_t places = 0;
        unsigned kept = 0;
        for (unsigned bit = 0; bit < 8; ++bit)
            if (mask >> bit & 1) places |= std::uint64_t{bit} << (8 * kept++);
        t.lower[mask] = places;
        t.upper[mask] = places + 0x0808080808080808u;
        t.count[mask] = static_cast<unsigned char>(kept);
    }
    return t;
}

inline constexpr PackTable kPack = makePackTable();

#if CPU_X86_64

// Stores the bytes of `v` whose bits of `keep` (16) are set, in order, at
// `out` and returns the end of them. Writes up to 16 bytes from `out`.
CPU_TARGET_SSSE3 inline __attribute__((always_inline)) char* pack16(__m128i v, unsigned keep,
                                                                    char* out) {
    const unsigned low = keep & 0xFF, high = keep >> 8 & 0xFF;
    const __m128i control =
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kPack.lower[low])),
                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kPack.upper[high])));
    const __m128i packed = _mm_shuffle_epi8(v, control);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
    out += kPack.count[low];
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpackhi_epi64(packed, packed));
    return out + kPack.count[high];
}

#endif

}  // namespace cpu
