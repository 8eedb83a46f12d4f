// SPDX-License-Identifier: MIT
#include "reading/block_count.h"

#include <algorithm>
#include <cstring>

#if CPU_X86_64
#include <immintrin.h>
#endif

namespace reading {

std::uint64_t countLinesScalar(const char* bytes, std::size_t size, bool& nul) {
    std::uint64_t lfs = 0;
    for (std::size_t i = 0; i < size; ++i) {
        lfs += bytes[i] == '\n';
        nul = nul || bytes[i] == '\0';
    }
    return lfs;
}

namespace {

// The offset of the first 0x1A in [bytes, bytes + size), or `size`.
std::size_t markIn(const char* bytes, std::size_t size) {
    const void* at = std::memchr(bytes, 0x1A, size);
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - bytes) : size;
}

// A path's linesToMark where it has no count of its own without the NUL
// search: its countLinesToMark, the NUL noted and dropped.
template <std::uint64_t (*kCount)(const char*, std::size_t, bool&, std::size_t&)>
std::uint64_t withoutNul(const char* bytes, std::size_t size, std::size_t& mark) {
    bool nul = false;
    return kCount(bytes, size, nul, mark);
}

}  // namespace

std::uint64_t countLinesToMarkScalar(const char* bytes, std::size_t size, bool& nul,
                                     std::size_t& mark) {
    mark = markIn(bytes, size);
    return countLinesScalar(bytes, mark, nul);
}

std::uint64_t linesToMarkScalar(const char* bytes, std::size_t size, std::size_t& mark) {
    return withoutNul<countLinesToMarkScalar>(bytes, size, mark);
}

#if CPU_X86_64
namespace {

// Per vector one compare and subtract for the LFs, one minimum for the NULs;
// four byte counters, summed before any can wrap (255 rounds).
std::uint64_t countLinesSse2(const char* bytes, std::size_t size, bool& nul) {
    const __m128i lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    __m128i least = _mm_set1_epi8(-1), total = zero;
    std::size_t i = 0;
    const std::size_t whole = size - size % 64;
    while (i < whole) {
        __m128i c0 = zero, c1 = zero, c2 = zero, c3 = zero;
        for (const std::size_t stop = std::min(whole, i + 64 * 255); i < stop; i += 64) {
            const auto* p = reinterpret_cast<const __m128i*>(bytes + i);
            const __m128i v0 = _mm_loadu_si128(p), v1 = _mm_loadu_si128(p + 1),
                          v2 = _mm_loadu_si128(p + 2), v3 = _mm_loadu_si128(p + 3);
            c0 = _mm_sub_epi8(c0, _mm_cmpeq_epi8(v0, lf));
            c1 = _mm_sub_epi8(c1, _mm_cmpeq_epi8(v1, lf));
            c2 = _mm_sub_epi8(c2, _mm_cmpeq_epi8(v2, lf));
            c3 = _mm_sub_epi8(c3, _mm_cmpeq_epi8(v3, lf));
            least = _mm_min_epu8(least, _mm_min_epu8(_mm_min_epu8(v0, v1), _mm_min_epu8(v2, v3)));
        }
        total = _mm_add_epi64(
            total, _mm_add_epi64(_mm_add_epi64(_mm_sad_epu8(c0, zero), _mm_sad_epu8(c1, zero)),
                                 _mm_add_epi64(_mm_sad_epu8(c2, zero), _mm_sad_epu8(c3, zero))));
    }
    nul = nul || _mm_movemask_epi8(_mm_cmpeq_epi8(least, zero)) != 0;
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(total)) +
           static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(total, total))) +
           countLinesScalar(bytes + i, size - i, nul);
}

// The LFs of the whole 128-byte groups of [bytes, bytes + size), noting a
// NUL unless kNul is false; `done` is where it stopped. With kToMark it also
// tests every group for 0x1A and stops before the first group holding one.
template <bool kToMark, bool kNul = true>
CPU_TARGET_AVX2 std::uint64_t countGroupsAvx2(const char* bytes, std::size_t size, bool& nul,
                                              std::size_t& done) {
    const __m256i lf = _mm256_set1_epi8('\n'), sub = _mm256_set1_epi8(0x1A),
                  zero = _mm256_setzero_si256();
    __m256i least = _mm256_set1_epi8(-1), total = zero;
    std::size_t i = 0;
    const std::size_t whole = size - size % 128;
    bool marked = false;
    while (i < whole && !marked) {
        __m256i c0 = zero, c1 = zero, c2 = zero, c3 = zero;
        for (const std::size_t stop = std::min(whole, i + 128 * 255); i < stop; i += 128) {
            const auto* p = reinterpret_cast<const __m256i*>(bytes + i);
            const __m256i v0 = _mm256_loadu_si256(p), v1 = _mm256_loadu_si256(p + 1),
                          v2 = _mm256_loadu_si256(p + 2), v3 = _mm256_loadu_si256(p + 3);
            if constexpr (kToMark) {
                const __m256i marks = _mm256_or_si256(
                    _mm256_or_si256(_mm256_cmpeq_epi8(v0, sub), _mm256_cmpeq_epi8(v1, sub)),
                    _mm256_or_si256(_mm256_cmpeq_epi8(v2, sub), _mm256_cmpeq_epi8(v3, sub)));
                if (!_mm256_testz_si256(marks, marks)) {
                    marked = true;
                    break;
                }
            }
            c0 = _mm256_sub_epi8(c0, _mm256_cmpeq_epi8(v0, lf));
            c1 = _mm256_sub_epi8(c1, _mm256_cmpeq_epi8(v1, lf));
            c2 = _mm256_sub_epi8(c2, _mm256_cmpeq_epi8(v2, lf));
            c3 = _mm256_sub_epi8(c3, _mm256_cmpeq_epi8(v3, lf));
            if constexpr (kNul)
                least = _mm256_min_epu8(
                    least, _mm256_min_epu8(_mm256_min_epu8(v0, v1), _mm256_min_epu8(v2, v3)));
        }
        total = _mm256_add_epi64(
            total, _mm256_add_epi64(
                       _mm256_add_epi64(_mm256_sad_epu8(c0, zero), _mm256_sad_epu8(c1, zero)),
                       _mm256_add_epi64(_mm256_sad_epu8(c2, zero), _mm256_sad_epu8(c3, zero))));
    }
    nul = nul || _mm256_movemask_epi8(_mm256_cmpeq_epi8(least, zero)) != 0;
    done = i;
    const __m128i half =
        _mm_add_epi64(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1));
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(half)) +
           static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(half, half)));
}

CPU_TARGET_AVX2 std::uint64_t countLinesAvx2(const char* bytes, std::size_t size, bool& nul) {
    std::size_t i = 0;
    const std::uint64_t lfs = countGroupsAvx2<false>(bytes, size, nul, i);
    return lfs + countLinesSse2(bytes + i, size - i, nul);
}

// The bytes from the group that holds the mark on go the two-pass way (once
// per file at most).
template <bool kNul>
CPU_TARGET_AVX2 std::uint64_t toMarkAvx2(const char* bytes, std::size_t size, bool& nul,
                                         std::size_t& mark) {
    std::size_t i = 0;
    const std::uint64_t lfs = countGroupsAvx2<true, kNul>(bytes, size, nul, i);
    mark = i + markIn(bytes + i, size - i);
    return lfs + countLinesAvx2(bytes + i, mark - i, nul);
}

CPU_TARGET_AVX2 std::uint64_t countLinesToMarkAvx2(const char* bytes, std::size_t size, bool& nul,
                                                   std::size_t& mark) {
    return toMarkAvx2<true>(bytes, size, nul, mark);
}

CPU_TARGET_AVX2 std::uint64_t linesToMarkAvx2(const char* bytes, std::size_t size,
                                              std::size_t& mark) {
    bool nul = false;  // not looked for
    return toMarkAvx2<false>(bytes, size, nul, mark);
}

// The LFs of the whole 256-byte groups, as countGroupsAvx2 counts them:
// each vector's LFs a masked add to its own byte counter, so that a counter
// takes one add a group and is summed before it can wrap.
template <bool kToMark, bool kNul = true>
CPU_TARGET_AVX512 std::uint64_t countGroupsAvx512(const char* bytes, std::size_t size, bool& nul,
                                                  std::size_t& done) {
    const __m512i lf = _mm512_set1_epi8('\n'), sub = _mm512_set1_epi8(0x1A),
                  zero = _mm512_setzero_si512(), one = _mm512_set1_epi8(1);
    __m512i least = _mm512_set1_epi8(-1), total = zero;
    std::size_t i = 0;
    const std::size_t whole = size - size % 256;
    bool marked = false;
    while (i < whole && !marked) {
        __m512i c0 = zero, c1 = zero, c2 = zero, c3 = zero;
        for (const std::size_t stop = std::min(whole, i + 256 * 255); i < stop; i += 256) {
            const __m512i v0 = _mm512_loadu_si512(bytes + i),
                          v1 = _mm512_loadu_si512(bytes + i + 64),
                          v2 = _mm512_loadu_si512(bytes + i + 128),
                          v3 = _mm512_loadu_si512(bytes + i + 192);
            if constexpr (kToMark)
                if ((_mm512_cmpeq_epi8_mask(v0, sub) | _mm512_cmpeq_epi8_mask(v1, sub) |
                     _mm512_cmpeq_epi8_mask(v2, sub) | _mm512_cmpeq_epi8_mask(v3, sub)) != 0) {
                    marked = true;
                    break;
                }
            c0 = _mm512_mask_add_epi8(c0, _mm512_cmpeq_epi8_mask(v0, lf), c0, one);
            c1 = _mm512_mask_add_epi8(c1, _mm512_cmpeq_epi8_mask(v1, lf), c1, one);
            c2 = _mm512_mask_add_epi8(c2, _mm512_cmpeq_epi8_mask(v2, lf), c2, one);
            c3 = _mm512_mask_add_epi8(c3, _mm512_cmpeq_epi8_mask(v3, lf), c3, one);
            if constexpr (kNul)
                least = _mm512_min_epu8(
                    least, _mm512_min_epu8(_mm512_min_epu8(v0, v1), _mm512_min_epu8(v2, v3)));
        }
        total = _mm512_add_epi64(
            total, _mm512_add_epi64(
                       _mm512_add_epi64(_mm512_sad_epu8(c0, zero), _mm512_sad_epu8(c1, zero)),
                       _mm512_add_epi64(_mm512_sad_epu8(c2, zero), _mm512_sad_epu8(c3, zero))));
    }
    nul = nul || _mm512_cmpeq_epi8_mask(least, zero) != 0;
    done = i;
    // Summed from memory: gcc 12 warns on the reduce intrinsic's own code.
    std::uint64_t lanes[8];
    _mm512_storeu_si512(lanes, total);
    std::uint64_t lfs = 0;
    for (const std::uint64_t lane : lanes) lfs += lane;
    return lfs;
}

// The tail after the groups goes the AVX2 way, out of line: clang 14 cannot
// compile the twin's byte loop vectorised for the AVX-512 target ("Cannot
// select" in its back end).
[[gnu::noinline]] CPU_TARGET_AVX2 std::uint64_t tailAvx2(const char* bytes, std::size_t size,
                                                         bool& nul) {
    return countLinesAvx2(bytes, size, nul);
}

CPU_TARGET_AVX512 std::uint64_t countLinesAvx512(const char* bytes, std::size_t size, bool& nul) {
    std::size_t i = 0;
    const std::uint64_t lfs = countGroupsAvx512<false>(bytes, size, nul, i);
    return lfs + tailAvx2(bytes + i, size - i, nul);
}

template <bool kNul>
CPU_TARGET_AVX512 std::uint64_t toMarkAvx512(const char* bytes, std::size_t size, bool& nul,
                                             std::size_t& mark) {
    std::size_t i = 0;
    const std::uint64_t lfs = countGroupsAvx512<true, kNul>(bytes, size, nul, i);
    mark = i + markIn(bytes + i, size - i);
    return lfs + tailAvx2(bytes + i, mark - i, nul);
}

CPU_TARGET_AVX512 std::uint64_t countLinesToMarkAvx512(const char* bytes, std::size_t size,
                                                       bool& nul, std::size_t& mark) {
    return toMarkAvx512<true>(bytes, size, nul, mark);
}

CPU_TARGET_AVX512 std::uint64_t linesToMarkAvx512(const char* bytes, std::size_t size,
                                                  std::size_t& mark) {
    bool nul = false;  // not looked for
    return toMarkAvx512<false>(bytes, size, nul, mark);
}

// The SSE2 path keeps its two passes: glibc's memchr and countLinesSse2.
std::uint64_t countLinesToMarkSse2(const char* bytes, std::size_t size, bool& nul,
                                   std::size_t& mark) {
    mark = markIn(bytes, size);
    return countLinesSse2(bytes, mark, nul);
}

}  // namespace
#endif

BlockCounter blockCounter(cpu::Path path) {
    switch (path) {
#if CPU_X86_64
        case cpu::Path::sse2:
            return {countLinesSse2, countLinesToMarkSse2, withoutNul<countLinesToMarkSse2>};
        case cpu::Path::avx2:
            return {countLinesAvx2, countLinesToMarkAvx2, linesToMarkAvx2};
        case cpu::Path::avx512:
            return {countLinesAvx512, countLinesToMarkAvx512, linesToMarkAvx512};
#endif
        default:
            return {countLinesScalar, countLinesToMarkScalar, linesToMarkScalar};
    }
}

constinit cpu::PathChoice blockCountChoice{kBlockCountPaths};

namespace {

BlockCounter counterFor(std::size_t size) {
    return blockCounter(size < cpu::kVectorWorthBytes ? blockCountChoice.beforeProbe()
                                                      : blockCountChoice.active());
}

}  // namespace

std::uint64_t countLines(const char* bytes, std::size_t size, bool& nul) {
    return counterFor(size).countLines(bytes, size, nul);
}

std::uint64_t countLinesToMark(const char* bytes, std::size_t size, bool& nul, std::size_t& mark) {
    return counterFor(size).countLinesToMark(bytes, size, nul, mark);
}

std::uint64_t linesToMark(const char* bytes, std::size_t size, std::size_t& mark) {
    return counterFor(size).linesToMark(bytes, size, mark);
}

}  // namespace reading
