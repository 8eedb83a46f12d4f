// SPDX-License-Identifier: MIT
#include "gridflip/kernels.h"

#include <cstring>

#if CPU_X86_64
#include <immintrin.h>
#endif

namespace gridflip {

void shuffleLanesScalar(std::uint8_t* bytes, const std::uint8_t* control, std::size_t size) {
    for (std::size_t lane = 0; lane < size; lane += 16) {
        std::uint8_t before[16];
        std::memcpy(before, bytes + lane, 16);
        for (std::size_t t = 0; t < 16; ++t) bytes[lane + t] = before[control[lane + t] & 15];
    }
}

#if CPU_X86_64
namespace {

// The twin above, one vector (16, 32 or 64 bytes) at a time.

CPU_TARGET_SSSE3 void shuffleLanesSsse3(std::uint8_t* bytes, const std::uint8_t* control,
                                        std::size_t size) {
    for (std::size_t i = 0; i < size; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(control + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + i), _mm_shuffle_epi8(v, c));
    }
}

CPU_TARGET_AVX2 void shuffleLanesAvx2(std::uint8_t* bytes, const std::uint8_t* control,
                                      std::size_t size) {
    for (std::size_t i = 0; i < size; i += 32) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(control + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + i), _mm256_shuffle_epi8(v, c));
    }
}

CPU_TARGET_AVX512 void shuffleLanesAvx512(std::uint8_t* bytes, const std::uint8_t* control,
                                          std::size_t size) {
    for (std::size_t i = 0; i < size; i += 64) {
        __m512i v = _mm512_loadu_si512(bytes + i);
        __m512i c = _mm512_loadu_si512(control + i);
        _mm512_storeu_si512(bytes + i, _mm512_shuffle_epi8(v, c));
    }
}

}  // namespace
#endif

Kernels kernels(cpu::Path path) {
    switch (path) {
#if CPU_X86_64
        case cpu::Path::ssse3:
            return {shuffleLanesSsse3};
        case cpu::Path::avx2:
            return {shuffleLanesAvx2};
        case cpu::Path::avx512:
            return {shuffleLanesAvx512};
#endif
        default:
            return {shuffleLanesScalar};
    }
}

constinit cpu::PathChoice pathChoice{kPaths};

}  // namespace gridflip
