// SPDX-License-Identifier: MIT
#include "linematch/kernels.h"

#include <cstdint>

#include "cpu/pack.h"

#if CPU_X86_64
#include <immintrin.h>
#endif

namespace linematch {
namespace {

bool endsLine(char c) {
    return c == '\n' || c == '\x1a';
}

// The bytes that end each prefix kernel's stretch, beside a difference.
enum class Stops {
    lineEnd,   // LF, 0x1A: samePrefix
    cr,        // and CR, which is no character: plainPrefix
    crAndNul,  // and NUL, which the facts name: watchedPrefix
};

template <Stops kStops>
bool stops(char c) {
    return endsLine(c) || (kStops != Stops::lineEnd && c == '\r') ||
           (kStops == Stops::crAndNul && c == '\0');
}

// The twins' loop over [from, size).
template <Stops kStops>
std::size_t prefixFrom(const char* a, const char* b, std::size_t from, std::size_t size) {
    while (from < size && a[from] == b[from] && !stops<kStops>(a[from])) ++from;
    return from;
}

// The twin's loop over [from, end), the output at `to` (to <= from).
Cleaned cleanFrom(char* bytes, std::size_t from, std::size_t to, std::size_t end) {
    for (; from < end; ++from) {
        const char c = bytes[from];
        if (endsLine(c)) return {to, true};
        bytes[to] = c;
        to += c != '\r';
    }
    return {to, false};
}

}  // namespace

Cleaned cleanScalar(char* bytes, std::size_t size) {
    return cleanFrom(bytes, 0, 0, size);
}

std::size_t plainPrefixScalar(const char* a, const char* b, std::size_t size) {
    return prefixFrom<Stops::cr>(a, b, 0, size);
}

std::size_t watchedPrefixScalar(const char* a, const char* b, std::size_t size) {
    return prefixFrom<Stops::crAndNul>(a, b, 0, size);
}

std::size_t samePrefixScalar(const char* a, const char* b, std::size_t size) {
    return prefixFrom<Stops::lineEnd>(a, b, 0, size);
}

#if CPU_X86_64
namespace {

// Each path reads the block one vector at a time and finds its LF, 0x1A and
// CR bytes by comparison. Up to the first CR nothing moves; a vector with
// none of them is then stored whole at the output, one with a CR squeezed.
// The output never overtakes the input, so a store lands on bytes already
// read.

Cleaned cleanSse2(char* bytes, std::size_t size) {
    const __m128i lf = _mm_set1_epi8('\n'), eof = _mm_set1_epi8(0x1A), cr = _mm_set1_epi8('\r');
    std::size_t from = 0, to = 0;
    for (; from + 16 <= size; from += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from));
        const __m128i special = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, eof)), _mm_cmpeq_epi8(v, cr));
        if (_mm_movemask_epi8(special) == 0) {
            if (to != from) _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + to), v);
            to += 16;
            continue;
        }
        // SSE2 has no byte shuffle: the twin's loop over this vector.
        const Cleaned part = cleanFrom(bytes, from, to, from + 16);
        if (part.lineEnded) return part;
        to = part.size;
    }
    return cleanFrom(bytes, from, to, size);
}

// A prefix, one vector at a time: bytes equal and none of kStops.
template <Stops kStops>
std::size_t prefixSse2(const char* a, const char* b, std::size_t size) {
    const __m128i lf = _mm_set1_epi8('\n'), eof = _mm_set1_epi8(0x1A), cr = _mm_set1_epi8('\r');
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        __m128i special = _mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_cmpeq_epi8(x, eof));
        if constexpr (kStops != Stops::lineEnd)
            special = _mm_or_si128(special, _mm_cmpeq_epi8(x, cr));
        if constexpr (kStops == Stops::crAndNul)
            special = _mm_or_si128(special, _mm_cmpeq_epi8(x, _mm_setzero_si128()));
        const unsigned good = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_andnot_si128(special, _mm_cmpeq_epi8(x, y))));
        if (good != 0xFFFF) return i + static_cast<std::size_t>(__builtin_ctz(~good));
    }
    return prefixFrom<kStops>(a, b, i, size);
}

CPU_TARGET_SSSE3 Cleaned cleanSsse3(char* bytes, std::size_t size) {
    const __m128i lf = _mm_set1_epi8('\n'), eof = _mm_set1_epi8(0x1A), cr = _mm_set1_epi8('\r');
    std::size_t from = 0, to = 0;
    for (; from + 16 <= size; from += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from));
        const auto ends = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, eof))));
        const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
        if ((ends | crs) == 0) {
            if (to != from) _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + to), v);
            to += 16;
            continue;
        }
        const unsigned before = ends == 0 ? 0xFFFFu : (1u << __builtin_ctz(ends)) - 1;
        to = static_cast<std::size_t>(cpu::pack16(v, ~crs & before, bytes + to) - bytes);
        if (ends != 0) return {to, true};
    }
    return cleanFrom(bytes, from, to, size);
}

CPU_TARGET_AVX2 Cleaned cleanAvx2(char* bytes, std::size_t size) {
    const __m256i lf = _mm256_set1_epi8('\n'), eof = _mm256_set1_epi8(0x1A),
                  cr = _mm256_set1_epi8('\r');
    std::size_t from = 0, to = 0;
    for (; from + 32 <= size; from += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + from));
        const auto ends = static_cast<std::uint32_t>(_mm256_movemask_epi8(
            _mm256_or_si256(_mm256_cmpeq_epi8(v, lf), _mm256_cmpeq_epi8(v, eof))));
        const auto crs = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, cr)));
        if ((ends | crs) == 0) {
            if (to != from) _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + to), v);
            to += 32;
            continue;
        }
        // Bytes before the line's end that are no CR.
        const std::uint32_t before = ends == 0 ? ~0u : (1u << __builtin_ctz(ends)) - 1;
        const std::uint32_t keep = ~crs & before;
        char* out = cpu::pack16(_mm256_castsi256_si128(v), keep & 0xFFFF, bytes + to);
        out = cpu::pack16(_mm256_extracti128_si256(v, 1), keep >> 16, out);
        to = static_cast<std::size_t>(out - bytes);
        if (ends != 0) return {to, true};
    }
    return cleanFrom(bytes, from, to, size);
}

template <Stops kStops>
CPU_TARGET_AVX2 std::size_t prefixAvx2(const char* a, const char* b, std::size_t size) {
    const __m256i lf = _mm256_set1_epi8('\n'), eof = _mm256_set1_epi8(0x1A),
                  cr = _mm256_set1_epi8('\r');
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        __m256i special = _mm256_or_si256(_mm256_cmpeq_epi8(x, lf), _mm256_cmpeq_epi8(x, eof));
        if constexpr (kStops != Stops::lineEnd)
            special = _mm256_or_si256(special, _mm256_cmpeq_epi8(x, cr));
        if constexpr (kStops == Stops::crAndNul)
            special = _mm256_or_si256(special, _mm256_cmpeq_epi8(x, _mm256_setzero_si256()));
        const auto good = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_andnot_si256(special, _mm256_cmpeq_epi8(x, y))));
        if (good != ~0u) return i + static_cast<std::size_t>(__builtin_ctz(~good));
    }
    return prefixFrom<kStops>(a, b, i, size);
}

// A vpermb table that maps each byte to itself exactly when it is one of
// `stops`: entry b % 64 holds b for those, and a value with other low bits
// everywhere else.
struct Specials {
    char byte[64];
};

constexpr Specials specials(Stops stops) {
    Specials t{};
    for (int i = 0; i < 64; ++i) t.byte[i] = static_cast<char>(i == 0 ? 1 : 0);
    if (stops == Stops::crAndNul) t.byte[0] = 0;
    t.byte[0x0A] = 0x0A;
    if (stops != Stops::lineEnd) t.byte[0x0D] = 0x0D;
    t.byte[0x1A] = 0x1A;
    return t;
}

// Indexed by Stops.
constexpr Specials kStopTables[] = {specials(Stops::lineEnd), specials(Stops::cr),
                                    specials(Stops::crAndNul)};
constexpr const Specials& kSpecials = kStopTables[static_cast<int>(Stops::cr)];

// Squeezes one vector of `count` bytes (its bytes past them zero): returns
// the new `to`, or sets `ended`.
CPU_TARGET_AVX512 inline std::size_t squeeze64(char* bytes, std::size_t to, __m512i v,
                                               __mmask64 present, bool& ended) {
    const __mmask64 ends = (_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\n')) |
                            _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(0x1A))) &
                           present;
    const __mmask64 crs = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\r'));
    const __mmask64 before = ends == 0 ? present : (__mmask64{1} << __builtin_ctzll(ends)) - 1;
    const __mmask64 keep = ~crs & before;
    const auto kept = static_cast<std::size_t>(__builtin_popcountll(keep));
    const __m512i squeezed = _mm512_maskz_compress_epi8(keep, v);
    if (kept == 64)
        _mm512_storeu_si512(bytes + to, squeezed);
    else
        _mm512_mask_storeu_epi8(bytes + to, (__mmask64{1} << kept) - 1, squeezed);
    ended = ends != 0;
    return to + kept;
}

CPU_TARGET_AVX512 Cleaned cleanAvx512(char* bytes, std::size_t size) {
    const __m512i table = _mm512_loadu_si512(kSpecials.byte);
    std::size_t from = 0, to = 0;
    bool ended = false;
    // Up to the first special byte nothing moves: four vectors a step.
    for (; from + 256 <= size; from += 256) {
        const __m512i a = _mm512_loadu_si512(bytes + from),
                      b = _mm512_loadu_si512(bytes + from + 64),
                      c = _mm512_loadu_si512(bytes + from + 128),
                      d = _mm512_loadu_si512(bytes + from + 192);
        const __mmask64 all = ~__mmask64{0};
        if ((_mm512_cmpeq_epi8_mask(_mm512_maskz_permutexvar_epi8(all, a, table), a) |
             _mm512_cmpeq_epi8_mask(_mm512_maskz_permutexvar_epi8(all, b, table), b) |
             _mm512_cmpeq_epi8_mask(_mm512_maskz_permutexvar_epi8(all, c, table), c) |
             _mm512_cmpeq_epi8_mask(_mm512_maskz_permutexvar_epi8(all, d, table), d)) != 0)
            break;
    }
    to = from;
    for (; from + 64 <= size; from += 64) {
        const __m512i v = _mm512_loadu_si512(bytes + from);
        const __mmask64 special =
            _mm512_cmpeq_epi8_mask(_mm512_maskz_permutexvar_epi8(~__mmask64{0}, v, table), v);
        const __mmask64 crs = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\r'));
        if ((special & ~crs) != 0) {  // the line ends here
            to = squeeze64(bytes, to, v, ~__mmask64{0}, ended);
            if (ended) return {to, true};
            continue;
        }
        // Whole stores: the 64 bytes from `to` lie within those read so far.
        _mm512_storeu_si512(bytes + to, _mm512_maskz_compress_epi8(~crs, v));
        to += static_cast<std::size_t>(__builtin_popcountll(~crs));
    }
    if (from < size) {
        const __mmask64 present = (__mmask64{1} << (size - from)) - 1;
        to = squeeze64(bytes, to, _mm512_maskz_loadu_epi8(present, bytes + from), present, ended);
    }
    return {to, ended};
}

// Where x and y differ or x holds a byte of the table.
CPU_TARGET_AVX512 inline __mmask64 stops(__m512i x, __m512i y, __m512i table) {
    return _mm512_cmpneq_epi8_mask(x, y) |
           _mm512_cmpeq_epi8_mask(_mm512_maskz_permutexvar_epi8(~__mmask64{0}, x, table), x);
}

template <Stops kStops>
CPU_TARGET_AVX512 std::size_t prefixAvx512(const char* a, const char* b, std::size_t size) {
    const __m512i table = _mm512_loadu_si512(kStopTables[static_cast<int>(kStops)].byte);
    std::size_t i = 0;
    for (; i + 128 <= size; i += 128) {
        const __mmask64 low = stops(_mm512_loadu_si512(a + i), _mm512_loadu_si512(b + i), table);
        const __mmask64 high =
            stops(_mm512_loadu_si512(a + i + 64), _mm512_loadu_si512(b + i + 64), table);
        if ((low | high) != 0)
            return i + static_cast<std::size_t>(low != 0 ? __builtin_ctzll(low)
                                                         : 64 + __builtin_ctzll(high));
    }
    for (; i < size; i += 64) {
        const __mmask64 present = size - i >= 64 ? ~__mmask64{0} : (__mmask64{1} << (size - i)) - 1;
        const __mmask64 stop = stops(_mm512_maskz_loadu_epi8(present, a + i),
                                     _mm512_maskz_loadu_epi8(present, b + i), table) &
                               present;
        if (stop != 0) return i + static_cast<std::size_t>(__builtin_ctzll(stop));
    }
    return size;
}

}  // namespace
#endif

Kernels kernels(cpu::Path path) {
    switch (path) {
#if CPU_X86_64
        case cpu::Path::sse2:
            return {cleanSse2, prefixSse2<Stops::cr>, prefixSse2<Stops::crAndNul>,
                    prefixSse2<Stops::lineEnd>};
        case cpu::Path::ssse3:
            return {cleanSsse3, prefixSse2<Stops::cr>, prefixSse2<Stops::crAndNul>,
                    prefixSse2<Stops::lineEnd>};
        case cpu::Path::avx2:
            return {cleanAvx2, prefixAvx2<Stops::cr>, prefixAvx2<Stops::crAndNul>,
                    prefixAvx2<Stops::lineEnd>};
        case cpu::Path::avx512:
            return {cleanAvx512, prefixAvx512<Stops::cr>, prefixAvx512<Stops::crAndNul>,
                    prefixAvx512<Stops::lineEnd>};
#endif
        default:
            return {cleanScalar, plainPrefixScalar, watchedPrefixScalar, samePrefixScalar};
    }
}

constinit cpu::PathChoice pathChoice{kPaths};

}  // namespace linematch
