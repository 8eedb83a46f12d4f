#include "linematch/line_bytes.h"

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#define LINEMATCH_X86 1
#endif

namespace linematch::line_bytes {
namespace {

bool endsLine(char c) {
    return c == '\n' || c == '\x1a';
}

bool plain(char c) {
    return !endsLine(c) && c != '\r';
}

// The twin's loop over [from, size).
std::size_t plainPrefixFrom(const char* a, const char* b, std::size_t from, std::size_t size) {
    while (from < size && a[from] == b[from] && plain(a[from])) ++from;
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
    return plainPrefixFrom(a, b, 0, size);
}

#ifdef LINEMATCH_X86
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

// The plain prefix, one vector at a time: bytes equal and no LF, CR or 0x1A.
std::size_t plainPrefixSse2(const char* a, const char* b, std::size_t size) {
    const __m128i lf = _mm_set1_epi8('\n'), eof = _mm_set1_epi8(0x1A), cr = _mm_set1_epi8('\r');
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i special = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_cmpeq_epi8(x, eof)), _mm_cmpeq_epi8(x, cr));
        const unsigned good = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_andnot_si128(special, _mm_cmpeq_epi8(x, y))));
        if (good != 0xFFFF) return i + static_cast<std::size_t>(__builtin_ctz(~good));
    }
    return plainPrefixFrom(a, b, i, size);
}

// For each 8-bit mask, the places of its set bits in order (a pshufb control
// that gathers the kept bytes of 8 to the front) and their count (a CPU with
// SSSE3 may lack POPCNT).
struct Gathers {
    std::uint64_t control[256];
    std::uint8_t count[256];
};

constexpr Gathers gathers() {
    Gathers g{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        std::uint64_t control = 0;
        int kept = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (mask >> bit & 1) control |= std::uint64_t(bit) << 8 * kept++;
        g.control[mask] = control;
        g.count[mask] = static_cast<std::uint8_t>(kept);
    }
    return g;
}

constexpr Gathers kGathers = gathers();

// Stores the bytes of `half` whose bit in `keep` (16 bits) is set, in order,
// at bytes + to; returns the new `to`. Writes 16 bytes at most past `to`.
__attribute__((target("ssse3"))) inline std::size_t squeeze16(char* bytes, std::size_t to,
                                                              __m128i half, unsigned keep) {
    const unsigned low = keep & 0xFF, high = keep >> 8 & 0xFF;
    const __m128i control =
        _mm_set_epi64x(static_cast<long long>(kGathers.control[high] + 0x0808080808080808u),
                       static_cast<long long>(kGathers.control[low]));
    const __m128i squeezed = _mm_shuffle_epi8(half, control);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + to), squeezed);
    to += kGathers.count[low];
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + to),
                     _mm_unpackhi_epi64(squeezed, squeezed));
    return to + kGathers.count[high];
}

__attribute__((target("ssse3"))) Cleaned cleanSsse3(char* bytes, std::size_t size) {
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
        to = squeeze16(bytes, to, v, ~crs & before);
        if (ends != 0) return {to, true};
    }
    return cleanFrom(bytes, from, to, size);
}

__attribute__((target("avx2,popcnt,bmi"))) Cleaned cleanAvx2(char* bytes, std::size_t size) {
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
        to = squeeze16(bytes, to, _mm256_castsi256_si128(v), keep & 0xFFFF);
        to = squeeze16(bytes, to, _mm256_extracti128_si256(v, 1), keep >> 16);
        if (ends != 0) return {to, true};
    }
    return cleanFrom(bytes, from, to, size);
}

__attribute__((target("avx2,popcnt,bmi"))) std::size_t plainPrefixAvx2(const char* a, const char* b,
                                                                       std::size_t size) {
    const __m256i lf = _mm256_set1_epi8('\n'), eof = _mm256_set1_epi8(0x1A),
                  cr = _mm256_set1_epi8('\r');
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        const __m256i special =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x, lf), _mm256_cmpeq_epi8(x, eof)),
                            _mm256_cmpeq_epi8(x, cr));
        const auto good = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_andnot_si256(special, _mm256_cmpeq_epi8(x, y))));
        if (good != ~0u) return i + static_cast<std::size_t>(__builtin_ctz(~good));
    }
    return plainPrefixFrom(a, b, i, size);
}

// A vpermb table that maps each byte to itself exactly when it is LF, CR or
// 0x1A: entry b % 64 holds b for those three, and a value with other low
// bits everywhere else.
struct Specials {
    char byte[64];
};

constexpr Specials specials() {
    Specials t{};
    for (int i = 0; i < 64; ++i) t.byte[i] = static_cast<char>(i == 0 ? 1 : 0);
    t.byte[0x0A] = 0x0A;
    t.byte[0x0D] = 0x0D;
    t.byte[0x1A] = 0x1A;
    return t;
}

constexpr Specials kSpecials = specials();

#define LINEMATCH_AVX512 "avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt,bmi"

// Squeezes one vector of `count` bytes (its bytes past them zero): returns
// the new `to`, or sets `ended`.
__attribute__((target(LINEMATCH_AVX512))) inline std::size_t squeeze64(char* bytes, std::size_t to,
                                                                       __m512i v, __mmask64 present,
                                                                       bool& ended) {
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

__attribute__((target(LINEMATCH_AVX512))) Cleaned cleanAvx512(char* bytes, std::size_t size) {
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
        if (_mm512_cmpeq_epi8_mask(_mm512_maskz_permutexvar_epi8(~__mmask64{0}, v, table), v) ==
            0) {
            if (to != from) _mm512_storeu_si512(bytes + to, v);
            to += 64;
            continue;
        }
        to = squeeze64(bytes, to, v, ~__mmask64{0}, ended);
        if (ended) return {to, true};
    }
    if (from < size) {
        const __mmask64 present = (__mmask64{1} << (size - from)) - 1;
        to = squeeze64(bytes, to, _mm512_maskz_loadu_epi8(present, bytes + from), present, ended);
    }
    return {to, ended};
}

// Where x and y differ or x holds LF, CR or 0x1A.
__attribute__((target(LINEMATCH_AVX512))) inline __mmask64 stops(__m512i x, __m512i y,
                                                                 __m512i table) {
    return _mm512_cmpneq_epi8_mask(x, y) |
           _mm512_cmpeq_epi8_mask(_mm512_maskz_permutexvar_epi8(~__mmask64{0}, x, table), x);
}

__attribute__((target(LINEMATCH_AVX512))) std::size_t plainPrefixAvx512(const char* a,
                                                                        const char* b,
                                                                        std::size_t size) {
    const __m512i table = _mm512_loadu_si512(kSpecials.byte);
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

bool supported(Path path) {
    switch (path) {
        case Path::scalar:
            return true;
#ifdef LINEMATCH_X86
        case Path::sse2:
            return true;  // every x86-64 has it
        case Path::ssse3:
            __builtin_cpu_init();
            return __builtin_cpu_supports("ssse3");
        case Path::avx2:
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                   __builtin_cpu_supports("bmi");
        case Path::avx512:
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                   __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
                   __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
#endif
        default:
            return false;
    }
}

Kernels kernels(Path path) {
    switch (path) {
#ifdef LINEMATCH_X86
        case Path::sse2:
            return {cleanSse2, plainPrefixSse2};
        case Path::ssse3:
            return {cleanSsse3, plainPrefixSse2};
        case Path::avx2:
            return {cleanAvx2, plainPrefixAvx2};
        case Path::avx512:
            return {cleanAvx512, plainPrefixAvx512};
#endif
        default:
            return {cleanScalar, plainPrefixScalar};
    }
}

const char* name(Path path) {
    switch (path) {
        case Path::scalar:
            return "scalar";
        case Path::sse2:
            return "sse2";
        case Path::ssse3:
            return "ssse3";
        case Path::avx2:
            return "avx2";
        case Path::avx512:
            return "avx512vbmi2";
    }
    return "?";
}

platform::PathChoice<Path, std::size(kPaths)> pathChoice(kPaths, supported);

}  // namespace linematch::line_bytes
