#include "gridflip/lane_shuffle.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define GRIDFLIP_X86 1
#endif

namespace gridflip::lanes {

void shuffleScalar(std::uint8_t* bytes, const std::uint8_t* control, std::size_t size) {
    for (std::size_t lane = 0; lane < size; lane += 16) {
        std::uint8_t before[16];
        std::memcpy(before, bytes + lane, 16);
        for (std::size_t t = 0; t < 16; ++t) bytes[lane + t] = before[control[lane + t] & 15];
    }
}

#ifdef GRIDFLIP_X86
namespace {

// The twin above, one vector (16, 32 or 64 bytes) at a time.

__attribute__((target("ssse3"))) void shuffleSsse3(std::uint8_t* bytes, const std::uint8_t* control,
                                                   std::size_t size) {
    for (std::size_t i = 0; i < size; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(control + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + i), _mm_shuffle_epi8(v, c));
    }
}

__attribute__((target("avx2"))) void shuffleAvx2(std::uint8_t* bytes, const std::uint8_t* control,
                                                 std::size_t size) {
    for (std::size_t i = 0; i < size; i += 32) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(control + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + i), _mm256_shuffle_epi8(v, c));
    }
}

__attribute__((target("avx512f,avx512bw"))) void shuffleAvx512(std::uint8_t* bytes,
                                                               const std::uint8_t* control,
                                                               std::size_t size) {
    for (std::size_t i = 0; i < size; i += 64) {
        __m512i v = _mm512_loadu_si512(bytes + i);
        __m512i c = _mm512_loadu_si512(control + i);
        _mm512_storeu_si512(bytes + i, _mm512_shuffle_epi8(v, c));
    }
}

}  // namespace
#endif

bool supported(Path path) {
    switch (path) {
        case Path::scalar:
            return true;
#ifdef GRIDFLIP_X86
        case Path::ssse3:
            __builtin_cpu_init();
            return __builtin_cpu_supports("ssse3");
        case Path::avx2:
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2");
        case Path::avx512:
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#endif
        default:
            return false;
    }
}

Shuffle kernel(Path path) {
    switch (path) {
#ifdef GRIDFLIP_X86
        case Path::ssse3:
            return shuffleSsse3;
        case Path::avx2:
            return shuffleAvx2;
        case Path::avx512:
            return shuffleAvx512;
#endif
        default:
            return shuffleScalar;
    }
}

const char* name(Path path) {
    switch (path) {
        case Path::scalar:
            return "scalar";
        case Path::ssse3:
            return "ssse3";
        case Path::avx2:
            return "avx2";
        case Path::avx512:
            return "avx512bw";
    }
    return "?";
}

platform::PathChoice<Path, std::size(kPaths)> pathChoice(kPaths, supported);

}  // namespace gridflip::lanes
