// SPDX-License-Identifier: MIT
#include "check/kernels.h"

#include <algorithm>
#include <cstring>

#include "check/item.h"
#include "cpu/pack.h"

#if CPU_X86_64
#include <immintrin.h>
#endif

namespace check {

// ---- The scalar twins: what every path computes, one byte at a time. ----

std::size_t canonicalizeScalar(const char* in, std::size_t n, char marker, StreamState& state,
                               char* out, std::uint64_t* keep) {
    char* o = out;
    for (std::size_t i = 0; i < n; ++i) {
        auto c = static_cast<unsigned char>(in[i]);
        bool nextDigit = isDigit(static_cast<unsigned char>(in[i + 1]));
        char emit = 0;  // 0: nothing
        if (isDigit(c)) {
            if (!state.inDigits) state.leadingZeros = true;
            if (c != '0') state.leadingZeros = false;
            if (!state.leadingZeros) emit = static_cast<char>(c);
            state.inDigits = true;
        } else {
            state.inDigits = state.leadingZeros = false;
            if (isSign(c))
                emit = !nextDigit ? marker : c == '-' ? '-' : ' ';
            else if (isBlank(c))
                emit = nextDigit ? ' ' : 0;
            else
                emit = marker;
        }
        if (i % 64 == 0) keep[i / 64] = 0;
        if (emit) {
            *o++ = emit;
            keep[i / 64] |= std::uint64_t{1} << (i % 64);
        }
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t firstDifferenceScalar(const char* a, const char* b, std::size_t n) {
    std::size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

std::uint64_t countOpeningsScalar(const char* p, std::size_t n) {
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < n; ++i) count += p[i] == ' ' || p[i] == '-';
    return count;
}

SameRun sameIntegersLinesScalar(const char* a, const char* b, std::size_t n) {
    SameRun run = sameIntegersScalar(a, b, n);
    run.lines = static_cast<std::uint64_t>(std::count(a, a + run.length, '\n'));
    return run;
}

SameRun sameIntegersScalar(const char* a, const char* b, std::size_t n) {
    SameRun run;  // up to the last blank so far
    std::uint64_t integers = 0;
    bool digitBefore = false, signBefore = false;
    for (std::size_t i = 0; i < n; ++i) {
        auto c = static_cast<unsigned char>(a[i]);
        const bool digit = isDigit(c), blank = isBlank(c), sign = isSign(c);
        if (c != static_cast<unsigned char>(b[i]) || !(digit || blank || sign) ||
            (signBefore && !digit))
            break;
        integers += digit && !digitBefore;
        if (blank) run = {i + 1, integers};
        digitBefore = digit;
        signBefore = sign;
    }
    return run;
}

namespace {

// Where sameSpellings() stands: the bytes taken of each file, the integers
// in them, the byte before, and the last place where both files are between
// two items.
struct SpellScan {
    std::size_t i = 0, j = 0;
    std::uint64_t integers = 0;
    bool digitBefore = false, signBefore = false, blankBefore = true;
    SpeltRun safe;
};

// Moves both files past the blank runs at i and j, which differ in length;
// false if either reaches its end there (what follows is unknown).
__attribute__((always_inline)) inline bool skipBlankRuns(SpellScan& s, const char* a,
                                                         std::size_t na, const char* b,
                                                         std::size_t nb) {
    while (s.i < na && isBlank(static_cast<unsigned char>(a[s.i]))) ++s.i;
    while (s.j < nb && isBlank(static_cast<unsigned char>(b[s.j]))) ++s.j;
    if (s.i == na || s.j == nb) return false;
    s.digitBefore = s.signBefore = false;
    s.blankBefore = true;
    s.safe = {s.i, s.j, s.integers};
    return true;
}

// The twin's loop, from where `s` stands.
SpeltRun spellFrom(SpellScan& s, const char* a, std::size_t na, const char* b, std::size_t nb) {
    while (s.i < na && s.j < nb) {
        auto x = static_cast<unsigned char>(a[s.i]), y = static_cast<unsigned char>(b[s.j]);
        const bool blank = isBlank(x), digit = isDigit(x);
        if (blank != isBlank(y) && s.blankBefore) {
            if (!skipBlankRuns(s, a, na, b, nb)) break;
            continue;
        }
        if (!(x == y || (blank && isBlank(y))) || !(digit || blank || isSign(x)) ||
            (s.signBefore && !digit))
            break;
        s.integers += digit && !s.digitBefore;
        s.digitBefore = digit;
        s.signBefore = isSign(x);
        s.blankBefore = blank;
        ++s.i, ++s.j;
        if (blank) s.safe = {s.i, s.j, s.integers};
    }
    return s.safe;
}

}  // namespace

SpeltRun sameSpellingsScalar(const char* a, std::size_t na, const char* b, std::size_t nb) {
    SpellScan s;
    return spellFrom(s, a, na, b, nb);
}

#if CPU_X86_64
namespace {

// ---- Shared by the vector paths: 64 bytes as bit masks, one bit a byte. ----

inline std::uint64_t lowBits(unsigned count) {
    return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

// The classes of 64 bytes (bit i for byte i) and whether the byte after them is a digit.
struct Classes {
    std::uint64_t digit, zero, sign, minus, blank;
    bool nextDigit;
};

struct StreamMasks {
    std::uint64_t keep;    // bytes that leave a byte in the stream
    std::uint64_t space;   // ... and become ' '
    std::uint64_t marker;  // ... and become the marker
};

// The stream's rules for one block of which the low bits `valid` count. The
// leading zeros of a run are the zeros that a carry entering at its first
// byte runs through: adding the run's first byte (when a zero) to the zero
// mask clears exactly them.
__attribute__((always_inline)) inline StreamMasks streamMasks(const Classes& c, std::uint64_t valid,
                                                              StreamState& state) {
    std::uint64_t digitAfter = (c.digit >> 1) | (std::uint64_t{c.nextDigit} << 63);
    std::uint64_t starts = c.digit & ~((c.digit << 1) | std::uint64_t{state.inDigits});
    std::uint64_t leading = c.zero & ~(c.zero + (starts & c.zero) + state.leadingZeros);
    std::uint64_t other = ~(c.digit | c.sign | c.blank);
    StreamMasks m;
    m.keep = ((c.digit & ~leading) | c.sign | (c.blank & digitAfter) | other) & valid;
    m.space = ((c.sign & ~c.minus) | c.blank) & digitAfter;
    m.marker = other | (c.sign & ~digitAfter);
    unsigned last = 63 - static_cast<unsigned>(__builtin_clzll(valid));
    state.inDigits = (c.digit >> last) & 1;
    state.leadingZeros = (leading >> last) & 1;
    return m;
}

// Where sameIntegers() stands after the blocks it accepted.
struct SameScan {
    std::uint64_t integers = 0;  // number starts in the accepted blocks
    bool digitBefore = false;    // the byte before the next block is a digit
    bool signBefore = false;     // ... or a sign
    // The last block with a blank in its clean part: its place, those
    // blanks, its number starts and the integers before it.
    std::size_t blankAt = 0;
    std::uint64_t blanks = 0, blankStarts = 0, blankBefore = 0;

    // The stretch ends after the last blank.
    SameRun result() const {
        if (!blanks) return {};
        unsigned last = 63 - static_cast<unsigned>(__builtin_clzll(blanks));
        return {blankAt + last + 1, blankBefore + static_cast<unsigned>(__builtin_popcountll(
                                                      blankStarts & lowBits(last + 1)))};
    }
};

// One block of sameIntegers(), of which the low bits `valid` count: false
// once it holds the first doubt. A sign's doubt is the byte after it.
__attribute__((always_inline)) inline bool sameBlock(SameScan& s, std::size_t pos, const Classes& c,
                                                     std::uint64_t equal, std::uint64_t valid) {
    std::uint64_t signBefore = (c.sign << 1) | std::uint64_t{s.signBefore};
    std::uint64_t faults =
        ~equal | ~(c.digit | c.sign | c.blank) | (signBefore & ~c.digit) | ~valid;
    std::uint64_t clean =
        faults ? lowBits(static_cast<unsigned>(__builtin_ctzll(faults))) : ~std::uint64_t{0};
    std::uint64_t starts = c.digit & ~((c.digit << 1) | std::uint64_t{s.digitBefore});
    if (std::uint64_t blanks = c.blank & clean) {
        s.blankAt = pos;
        s.blanks = blanks;
        s.blankStarts = starts;
        s.blankBefore = s.integers;
    }
    s.integers += static_cast<unsigned>(__builtin_popcountll(starts));
    s.digitBefore = c.digit >> 63;
    s.signBefore = c.sign >> 63;
    return faults == 0;
}

// One step of sameSpellings() on 64 bytes of each file: the classes of the
// output's, the answer's blanks, and where the two are equal. False once
// it has stopped (s.safe is the result).
struct PairMasks {
    Classes a;
    std::uint64_t blankB, equal;
};

__attribute__((always_inline)) inline bool spellBlock(SpellScan& s, const PairMasks& m,
                                                      const char* a, std::size_t na, const char* b,
                                                      std::size_t nb) {
    const Classes& c = m.a;
    const std::uint64_t faults = ~(m.equal | (c.blank & m.blankB)) | ~(c.digit | c.sign | c.blank) |
                                 (((c.sign << 1) | std::uint64_t{s.signBefore}) & ~c.digit);
    const unsigned stop = faults ? static_cast<unsigned>(__builtin_ctzll(faults)) : 64;
    const std::uint64_t valid = lowBits(stop);
    const std::uint64_t starts = c.digit & ~((c.digit << 1) | std::uint64_t{s.digitBefore}) & valid;
    if (const std::uint64_t blanks = c.blank & valid) {
        const unsigned last = 63 - static_cast<unsigned>(__builtin_clzll(blanks));
        s.safe = {
            s.i + last + 1, s.j + last + 1,
            s.integers + static_cast<unsigned>(__builtin_popcountll(starts & lowBits(last + 1)))};
    }
    s.integers += static_cast<unsigned>(__builtin_popcountll(starts));
    if (stop == 64) {
        s.digitBefore = c.digit >> 63;
        s.signBefore = c.sign >> 63;
        s.blankBefore = c.blank >> 63;
        s.i += 64, s.j += 64;
        return true;
    }
    // Blank runs of different lengths: one file has a blank where the other
    // has none, and the byte before was a blank in both.
    const bool blankBefore = stop > 0 ? (c.blank >> (stop - 1)) & 1 : s.blankBefore;
    if (((c.blank ^ m.blankB) >> stop & 1) == 0 || !blankBefore) return false;
    s.i += stop, s.j += stop;
    return skipBlankRuns(s, a, na, b, nb);
}

// ---- SSSE3: 16 bytes a vector, packing through the table. ----

CPU_TARGET_SSSE3 inline __m128i digits16(__m128i v) {
    __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
}
CPU_TARGET_SSSE3 inline __m128i blanks16(__m128i v) {
    __m128i t = _mm_sub_epi8(v, _mm_set1_epi8('\t'));
    __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(4)), t);
    return _mm_or_si128(control, _mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
}
CPU_TARGET_SSSE3 inline std::uint64_t bits16(__m128i v, int at) {
    return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(v))} << at;
}
CPU_TARGET_SSSE3 inline __m128i select16(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// A block with a byte that is no blank, digit or sign, or with a sign that
// no digit follows, goes to the scalar twin: the streams part there anyway.
// Every other block keeps only digits, signs and blanks that open a number,
// so that a '+' or a blank it keeps becomes ' ' whatever follows.
__attribute__((always_inline)) inline bool plainBlock(const Classes& c, std::uint64_t valid) {
    std::uint64_t digitAfter = (c.digit >> 1) | (std::uint64_t{c.nextDigit} << 63);
    return ((~(c.digit | c.sign | c.blank) | (c.sign & ~digitAfter)) & valid) == 0;
}

inline char* streamBlockScalar(const char* p, std::uint64_t valid, char marker, StreamState& state,
                               char* o, std::uint64_t* keep) {
    auto n = static_cast<std::size_t>(64 - __builtin_clzll(valid));
    return o + canonicalizeScalar(p, n, marker, state, o, keep);
}

CPU_TARGET_SSSE3 inline __attribute__((always_inline)) char* streamBlockSsse3(
    const char* p, std::uint64_t valid, char marker, StreamState& state, char* o,
    std::uint64_t* keep) {
    Classes c{};
    __m128i v[4], toSpace[4];
    for (int k = 0; k < 4; ++k) {
        v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        __m128i plus = _mm_cmpeq_epi8(v[k], _mm_set1_epi8('+'));
        __m128i minus = _mm_cmpeq_epi8(v[k], _mm_set1_epi8('-'));
        __m128i blank = blanks16(v[k]);
        toSpace[k] = _mm_or_si128(plus, blank);
        c.digit |= bits16(digits16(v[k]), 16 * k);
        c.zero |= bits16(_mm_cmpeq_epi8(v[k], _mm_set1_epi8('0')), 16 * k);
        c.sign |= bits16(_mm_or_si128(plus, minus), 16 * k);
        c.blank |= bits16(blank, 16 * k);
    }
    c.nextDigit = isDigit(static_cast<unsigned char>(p[64]));
    if (!plainBlock(c, valid)) return streamBlockScalar(p, valid, marker, state, o, keep);
    StreamMasks m = streamMasks(c, valid, state);
    *keep = m.keep;
    for (int k = 0; k < 4; ++k) {
        __m128i t = select16(toSpace[k], _mm_set1_epi8(' '), v[k]);
        o = cpu::pack16(t, static_cast<unsigned>(m.keep >> (16 * k)) & 0xFFFF, o);
    }
    return o;
}

CPU_TARGET_SSSE3 std::size_t firstDifferenceSsse3(const char* a, const char* b, std::size_t n) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        unsigned differ = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFF;
        if (differ) return i + static_cast<unsigned>(__builtin_ctz(differ));
    }
    return i + firstDifferenceScalar(a + i, b + i, n - i);
}

// Byte-wide counters, summed before they can overflow.
CPU_TARGET_SSSE3 std::uint64_t countOpeningsSsse3(const char* p, std::size_t n) {
    std::uint64_t count = 0;
    std::size_t i = 0;
    while (i + 16 <= n) {
        __m128i lanes = _mm_setzero_si128();
        for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            __m128i open = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                                        _mm_cmpeq_epi8(v, _mm_set1_epi8('-')));
            lanes = _mm_sub_epi8(lanes, open);
        }
        __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
                 static_cast<std::uint64_t>(_mm_extract_epi16(sums, 4));
    }
    return count + countOpeningsScalar(p + i, n - i);
}

// ---- AVX2: 32 bytes a vector, packing through the table per 16. ----

CPU_TARGET_AVX2 inline __m256i digits32(__m256i v) {
    __m256i d = _mm256_sub_epi8(v, _mm256_set1_epi8('0'));
    return _mm256_cmpeq_epi8(_mm256_min_epu8(d, _mm256_set1_epi8(9)), d);
}
CPU_TARGET_AVX2 inline __m256i blanks32(__m256i v) {
    __m256i t = _mm256_sub_epi8(v, _mm256_set1_epi8('\t'));
    __m256i control = _mm256_cmpeq_epi8(_mm256_min_epu8(t, _mm256_set1_epi8(4)), t);
    return _mm256_or_si256(control, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(' ')));
}
CPU_TARGET_AVX2 inline __m256i signs32(__m256i v) {
    return _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('+')),
                           _mm256_cmpeq_epi8(v, _mm256_set1_epi8('-')));
}
CPU_TARGET_AVX2 inline std::uint64_t bits32(__m256i v, int at) {
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(v))} << at;
}

CPU_TARGET_AVX2 inline __attribute__((always_inline)) Classes classes32(const char* p, __m256i* v,
                                                                        __m256i* d, __m256i* s,
                                                                        __m256i* b) {
    Classes c{};
    for (int k = 0; k < 2; ++k) {
        v[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
        d[k] = digits32(v[k]);
        s[k] = signs32(v[k]);
        b[k] = blanks32(v[k]);
        c.digit |= bits32(d[k], 32 * k);
        c.zero |= bits32(_mm256_cmpeq_epi8(v[k], _mm256_set1_epi8('0')), 32 * k);
        c.sign |= bits32(s[k], 32 * k);
        c.blank |= bits32(b[k], 32 * k);
    }
    c.nextDigit = false;  // known only to the caller
    return c;
}

CPU_TARGET_AVX2 inline __attribute__((always_inline)) char* streamBlockAvx2(
    const char* p, std::uint64_t valid, char marker, StreamState& state, char* o,
    std::uint64_t* keep) {
    __m256i v[2], d[2], s[2], b[2];
    Classes c = classes32(p, v, d, s, b);
    c.nextDigit = isDigit(static_cast<unsigned char>(p[64]));
    if (!plainBlock(c, valid)) return streamBlockScalar(p, valid, marker, state, o, keep);
    StreamMasks m = streamMasks(c, valid, state);
    *keep = m.keep;
    for (int k = 0; k < 2; ++k) {
        __m256i plus = _mm256_cmpeq_epi8(v[k], _mm256_set1_epi8('+'));
        __m256i t = _mm256_blendv_epi8(v[k], _mm256_set1_epi8(' '), _mm256_or_si256(plus, b[k]));
        auto bits = static_cast<unsigned>(m.keep >> (32 * k));
        o = cpu::pack16(_mm256_castsi256_si128(t), bits & 0xFFFF, o);
        o = cpu::pack16(_mm256_extracti128_si256(t, 1), bits >> 16, o);
    }
    return o;
}

CPU_TARGET_AVX2 std::size_t firstDifferenceAvx2(const char* a, const char* b, std::size_t n) {
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        auto differ = ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, y)));
        if (differ) return i + static_cast<unsigned>(__builtin_ctz(differ));
    }
    return i + firstDifferenceScalar(a + i, b + i, n - i);
}

CPU_TARGET_AVX2 std::uint64_t countOpeningsAvx2(const char* p, std::size_t n) {
    std::uint64_t count = 0;
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        __m256i open = _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(' ')),
                                       _mm256_cmpeq_epi8(v, _mm256_set1_epi8('-')));
        count += static_cast<unsigned>(
            __builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(open))));
    }
    return count + countOpeningsScalar(p + i, n - i);
}

CPU_TARGET_AVX2 SpeltRun sameSpellingsAvx2(const char* a, std::size_t na, const char* b,
                                           std::size_t nb) {
    SpellScan s;
    __m256i v[2], d[2], sg[2], bl[2];
    while (s.i + 64 <= na && s.j + 64 <= nb) {
        PairMasks m{classes32(a + s.i, v, d, sg, bl), 0, 0};
        for (int k = 0; k < 2; ++k) {
            __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + s.j + 32 * k));
            m.blankB |= bits32(blanks32(w), 32 * k);
            m.equal |= bits32(_mm256_cmpeq_epi8(v[k], w), 32 * k);
        }
        if (!spellBlock(s, m, a, na, b, nb)) return s.safe;
    }
    SpellScan rest = s;  // `s` never leaves the loop, so it may live in registers
    return spellFrom(rest, a, na, b, nb);
}

CPU_TARGET_AVX2 SameRun sameIntegersAvx2(const char* a, const char* b, std::size_t n) {
    SameScan s;
    std::size_t pos = 0;
    __m256i v[2], d[2], sg[2], bl[2];
    for (; pos + 64 <= n; pos += 64) {
        Classes c = classes32(a + pos, v, d, sg, bl);
        std::uint64_t equal = 0;
        for (int k = 0; k < 2; ++k) {
            __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + pos + 32 * k));
            equal |= bits32(_mm256_cmpeq_epi8(v[k], w), 32 * k);
        }
        if (!sameBlock(s, pos, c, equal, ~std::uint64_t{0})) return s.result();
    }
    if (pos < n) {  // the rest, copied so that no byte past n is read
        char x[64] = {}, y[64] = {};
        std::memcpy(x, a + pos, n - pos);
        std::memcpy(y, b + pos, n - pos);
        Classes c = classes32(x, v, d, sg, bl);
        std::uint64_t equal = 0;
        for (int k = 0; k < 2; ++k) {
            __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y + 32 * k));
            equal |= bits32(_mm256_cmpeq_epi8(v[k], w), 32 * k);
        }
        sameBlock(s, pos, c, equal, lowBits(static_cast<unsigned>(n - pos)));
    }
    return s.result();
}

// ---- AVX-512 with VBMI2: the kept bytes packed by one compress. ----

CPU_TARGET_AVX512 inline Classes classes64(__m512i v) {
    __m512i d = _mm512_sub_epi8(v, _mm512_set1_epi8('0'));
    __m512i t = _mm512_sub_epi8(v, _mm512_set1_epi8('\t'));
    Classes c;
    c.digit = _mm512_cmplt_epu8_mask(d, _mm512_set1_epi8(10));
    c.zero = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('0'));
    c.minus = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('-'));
    c.sign = c.minus | _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('+'));
    c.blank = _mm512_cmplt_epu8_mask(t, _mm512_set1_epi8(5)) |
              _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(' '));
    c.nextDigit = false;  // known only to the caller
    return c;
}

CPU_TARGET_AVX512 inline __attribute__((always_inline)) char* streamBlockAvx512(
    const char* p, std::uint64_t valid, char marker, StreamState& state, char* o,
    std::uint64_t* keep) {
    __m512i v = _mm512_loadu_si512(p);
    Classes c = classes64(v);
    c.nextDigit = isDigit(static_cast<unsigned char>(p[64]));
    StreamMasks m = streamMasks(c, valid, state);
    *keep = m.keep;
    __m512i t = _mm512_mask_blend_epi8(m.space, v, _mm512_set1_epi8(' '));
    t = _mm512_mask_blend_epi8(m.marker, t, _mm512_set1_epi8(marker));
    // Packed in a register, then stored: the compress straight to memory is
    // far slower on some processors.
    _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(m.keep, t));
    return o + __builtin_popcountll(m.keep);
}

CPU_TARGET_AVX512 std::size_t firstDifferenceAvx512(const char* a, const char* b, std::size_t n) {
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        std::uint64_t differ =
            _mm512_cmpneq_epi8_mask(_mm512_loadu_si512(a + i), _mm512_loadu_si512(b + i));
        if (differ) return i + static_cast<unsigned>(__builtin_ctzll(differ));
    }
    __mmask64 rest = lowBits(static_cast<unsigned>(n - i));
    std::uint64_t differ = _mm512_mask_cmpneq_epi8_mask(rest, _mm512_maskz_loadu_epi8(rest, a + i),
                                                        _mm512_maskz_loadu_epi8(rest, b + i));
    return differ ? i + static_cast<unsigned>(__builtin_ctzll(differ)) : n;
}

CPU_TARGET_AVX512 inline std::uint64_t openings(__m512i v) {
    return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(' ')) |
           _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('-'));
}

CPU_TARGET_AVX512 std::uint64_t countOpeningsAvx512(const char* p, std::size_t n) {
    std::uint64_t count = 0;
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64)
        count += static_cast<unsigned>(__builtin_popcountll(openings(_mm512_loadu_si512(p + i))));
    __mmask64 rest = lowBits(static_cast<unsigned>(n - i));
    return count + static_cast<unsigned>(
                       __builtin_popcountll(openings(_mm512_maskz_loadu_epi8(rest, p + i)) & rest));
}

// Runs of 256 bytes without a doubt, the common case of identical files:
// only their number starts are counted. Every byte a run may hold is below
// 64, so one byte permute of its low six bits gives its class (kDigit,
// kSign, kBlank, and kLf besides for an LF; 0 for the others), and one
// test of all the run's bytes together finds any byte above. The blanks
// are found afterwards, in the last runs alone. Returns where it stopped.
constexpr char kDigit = 1, kSign = 2, kBlank = 4, kLf = 8;

struct RunClasses {
    char byte[64];
};

constexpr RunClasses runClasses() {
    RunClasses t{};
    for (char c = '0'; c <= '9'; ++c) t.byte[static_cast<unsigned char>(c)] = kDigit;
    t.byte[static_cast<unsigned char>('+')] = t.byte[static_cast<unsigned char>('-')] = kSign;
    for (char c : {' ', '\t', '\n', '\v', '\f', '\r'})
        t.byte[static_cast<unsigned char>(c)] = kBlank;
    t.byte[static_cast<unsigned char>('\n')] |= kLf;
    return t;
}

// A table in the image, not on the stack: some compilers for Windows do not
// align the stack for vectors.
constexpr RunClasses kRunClasses = runClasses();
constexpr std::size_t kRun = 256;

// Each byte's index in a byte permute of two vectors that gives the byte
// before it: the first vector's last byte, then the second's bytes 0 to 62.
struct ShiftOne {
    char byte[64];
};

constexpr ShiftOne shiftOne() {
    ShiftOne t{};
    t.byte[0] = 63;
    for (int i = 1; i < 64; ++i) t.byte[i] = static_cast<char>(64 + i - 1);
    return t;
}

constexpr ShiftOne kShiftOne = shiftOne();

// ~x & y. Masked by all ones: the plain form trips gcc 12's uninitialised warning.
CPU_TARGET_AVX512 inline __m512i andNot(__m512i x, __m512i y) {
    return _mm512_maskz_andnot_epi64(0xFF, x, y);
}

// The sum of the eight 64-bit lanes. Stored and added: gcc 12's reduce
// intrinsic trips its uninitialised warning.
CPU_TARGET_AVX512 inline std::uint64_t laneSum(__m512i v) {
    std::uint64_t lanes[8];
    _mm512_storeu_si512(lanes, v);
    std::uint64_t sum = 0;
    for (std::uint64_t lane : lanes) sum += lane;
    return sum;
}

// With kLines, `lines` gains the LFs of the runs accepted. The rules between
// a byte and the one before (a number starts; a sign needs a digit after it)
// are taken on the classes shifted by one byte, so that a run stays in
// vector registers: no mask goes through a general register on the way.
// The number starts and the LFs are counted in byte lanes, summed once a
// run is accepted.
template <bool kLines>
CPU_TARGET_AVX512 std::size_t cleanRunsAvx512(SameScan& s, const char* a, const char* b,
                                              std::size_t n, std::uint64_t& lines) {
    static_assert(kDigit == 1 && kSign == 2, "a sign's bit shifts onto a digit's");
    const __m512i classes = _mm512_loadu_si512(kRunClasses.byte);
    const __m512i shift = _mm512_loadu_si512(kShiftOne.byte);
    const __m512i digitBit = _mm512_set1_epi8(kDigit);
    const __m512i zero = _mm512_setzero_si512();
    __m512i before = zero;   // the classes of the 64 bytes before the run: none at the start
    __m512i total = zero;    // number starts of the accepted runs, a sum per 8 bytes
    __m512i lfTotal = zero;  // kLf for each LF of the accepted runs, a sum per 8 bytes
    std::size_t pos = 0;
    for (; pos + kRun <= n; pos += kRun) {
        __mmask64 clean = ~__mmask64{0};
        __m512i bits = zero, faults = zero, starts = zero, lfs = zero, previous = before;
        for (std::size_t k = 0; k < kRun; k += 64) {
            __m512i v = _mm512_loadu_si512(a + pos + k);
            bits = _mm512_or_si512(bits, v);
            // Masked by all ones: the plain form trips gcc 12's uninitialised warning.
            __m512i cls = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, v, classes);
            clean &= _mm512_mask_cmpeq_epi8_mask(_mm512_test_epi8_mask(cls, cls), v,
                                                 _mm512_loadu_si512(b + pos + k));
            __m512i prior = _mm512_permutex2var_epi8(previous, shift, cls);
            // A digit after no digit; a sign before no digit: the sign's bit
            // shifted onto the digit's (a 16-bit shift, but bit 0 of each
            // byte still takes that byte's bit 1).
            starts = _mm512_add_epi8(starts, _mm512_and_si512(andNot(prior, cls), digitBit));
            faults = _mm512_or_si512(faults, andNot(cls, _mm512_srli_epi16(prior, 1)));
            if constexpr (kLines)
                lfs = _mm512_add_epi8(lfs, _mm512_and_si512(cls, _mm512_set1_epi8(kLf)));
            previous = cls;
        }
        const std::uint64_t above63 = _mm512_test_epi8_mask(bits, _mm512_set1_epi8(-64));
        const std::uint64_t signFaults = _mm512_test_epi8_mask(faults, digitBit);
        if ((~clean | signFaults | above63) != 0) break;
        total = _mm512_add_epi64(total, _mm512_sad_epu8(starts, zero));
        if constexpr (kLines) lfTotal = _mm512_add_epi64(lfTotal, _mm512_sad_epu8(lfs, zero));
        before = previous;
    }
    s.integers += laneSum(total);
    if constexpr (kLines) lines += laneSum(lfTotal) / kLf;
    s.digitBefore = _mm512_test_epi8_mask(before, digitBit) >> 63;
    s.signBefore = _mm512_test_epi8_mask(before, _mm512_set1_epi8(kSign)) >> 63;
    return pos;
}

// The LF bytes of p[0, n).
CPU_TARGET_AVX512 std::uint64_t lfsAvx512(const char* p, std::size_t n) {
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < n; i += 64) {
        const __mmask64 present = n - i >= 64 ? ~__mmask64{0} : (__mmask64{1} << (n - i)) - 1;
        count += static_cast<std::uint64_t>(__builtin_popcountll(_mm512_mask_cmpeq_epi8_mask(
            present, _mm512_maskz_loadu_epi8(present, p + i), _mm512_set1_epi8('\n'))));
    }
    return count;
}

// With kLines, the LFs of the stretch too: those of the clean runs (which
// hold none past the stretch's last blank), and those of the stretch past
// them.
template <bool kLines>
CPU_TARGET_AVX512 SameRun sameIntegersAvx512(const char* a, const char* b, std::size_t n) {
    SameScan s;
    std::uint64_t lines = 0;
    std::size_t pos = cleanRunsAvx512<kLines>(s, a, b, n, lines);
    const std::size_t clean = pos;
    auto result = [&] {
        SameRun run = s.result();
        if constexpr (kLines)
            run.lines = lines + (run.length > clean ? lfsAvx512(a + clean, run.length - clean) : 0);
        return run;
    };
    // The last clean run that holds a blank, looked for from the end: the
    // state before a run is its byte before, the integers before it what the
    // runs after it leave of the count.
    std::uint64_t after = 0;  // number starts in the runs after the one looked at
    for (std::size_t end = pos; end > 0; end -= kRun) {
        SameScan run;
        const std::size_t from = end - kRun;
        if (from > 0) {
            const auto c = static_cast<unsigned char>(a[from - 1]);
            run.digitBefore = isDigit(c);
            run.signBefore = isSign(c);
        }
        for (std::size_t at = from; at < end; at += 64)
            sameBlock(run, at, classes64(_mm512_loadu_si512(a + at)), ~std::uint64_t{0},
                      ~std::uint64_t{0});
        if (run.blanks) {
            s.blankAt = run.blankAt;
            s.blanks = run.blanks;
            s.blankStarts = run.blankStarts;
            s.blankBefore = s.integers - after - run.integers + run.blankBefore;
            break;
        }
        after += run.integers;
    }
    for (; pos + 64 <= n; pos += 64) {
        __m512i v = _mm512_loadu_si512(a + pos);
        std::uint64_t equal = _mm512_cmpeq_epi8_mask(v, _mm512_loadu_si512(b + pos));
        if (!sameBlock(s, pos, classes64(v), equal, ~std::uint64_t{0})) return result();
    }
    if (pos < n) {  // masked loads read no byte past n
        std::uint64_t valid = lowBits(static_cast<unsigned>(n - pos));
        __m512i v = _mm512_maskz_loadu_epi8(valid, a + pos);
        std::uint64_t equal = _mm512_cmpeq_epi8_mask(v, _mm512_maskz_loadu_epi8(valid, b + pos));
        sameBlock(s, pos, classes64(v), equal, valid);
    }
    return result();
}

CPU_TARGET_AVX512 SpeltRun sameSpellingsAvx512(const char* a, std::size_t na, const char* b,
                                               std::size_t nb) {
    SpellScan s;
    while (s.i + 64 <= na && s.j + 64 <= nb) {
        const __m512i v = _mm512_loadu_si512(a + s.i), w = _mm512_loadu_si512(b + s.j);
        const __m512i t = _mm512_sub_epi8(w, _mm512_set1_epi8('\t'));
        const PairMasks m{classes64(v),
                          _mm512_cmplt_epu8_mask(t, _mm512_set1_epi8(5)) |
                              _mm512_cmpeq_epi8_mask(w, _mm512_set1_epi8(' ')),
                          _mm512_cmpeq_epi8_mask(v, w)};
        if (!spellBlock(s, m, a, na, b, nb)) return s.safe;
    }
    SpellScan rest = s;  // `s` never leaves the loop, so it may live in registers
    return spellFrom(rest, a, na, b, nb);
}

// ---- SSE2: the SSSE3 path's sameIntegers(), 16 bytes at a time. ----

// Sixteen bytes handled as one; gcc and clang turn these into SSE2.
using Bytes = unsigned char __attribute__((vector_size(16)));
constexpr std::size_t kWidth = sizeof(Bytes);
// Vectors per step: a step is accepted or handed to the byte loop as a whole.
constexpr std::size_t kVectors = 8;
constexpr std::size_t kStep = kWidth * kVectors;
// Steps whose counts a byte-wide lane can hold: each adds at most kVectors.
constexpr std::size_t kStepsPerBatch = 255 / kVectors;

Bytes load(const unsigned char* p) {
    Bytes v;
    std::memcpy(&v, p, kWidth);
    return v;
}

bool any(Bytes v) {
    std::uint64_t half[2];
    std::memcpy(half, &v, kWidth);
    return (half[0] | half[1]) != 0;
}

// Digits of p[from..to) that start a number (p[-1] counts as white space).
std::uint64_t countStarts(const unsigned char* p, std::size_t from, std::size_t to) {
    std::uint64_t count = 0;
    for (std::size_t i = from; i < to; ++i)
        count += isDigit(p[i]) && (i == 0 || !isDigit(p[i - 1]));
    return count;
}

SameRun sameIntegersSse2(const char* a, const char* b, std::size_t n) {
    const auto* p = reinterpret_cast<const unsigned char*>(a);
    const auto* q = reinterpret_cast<const unsigned char*>(b);
    // The first byte by the twin's rules: a sign there has no byte before it.
    if (n == 0 || p[0] != q[0] || !(isDigit(p[0]) || isBlank(p[0]) || isSign(p[0]))) return {};
    std::uint64_t integers = isDigit(p[0]);
    std::size_t counted = 1;  // bytes whose number starts are in `integers`

    // Whole steps that are equal in both and hold only acceptable bytes; each
    // vector also reads the bytes one place back to see number starts and
    // signs. Lane counters are emptied before they can overflow.
    bool clean = true;
    while (clean && counted + kStep <= n) {
        Bytes batch{};
        for (std::size_t s = 0; s < kStepsPerBatch && counted + kStep <= n; ++s) {
            Bytes starts{}, faults{};
            for (std::size_t k = 0; k < kVectors; ++k) {
                std::size_t at = counted + k * kWidth;
                Bytes c = load(p + at), before = load(p + at - 1), other = load(q + at);
                Bytes digit = (Bytes)(c - '0' <= 9);
                Bytes digitBefore = (Bytes)(before - '0' <= 9);
                Bytes signBefore = (Bytes)((before == '+') | (before == '-'));
                Bytes blank = (Bytes)((c == ' ') | (c - '\t' <= 4));
                Bytes sign = (Bytes)((c == '+') | (c == '-'));
                starts -= digit & ~digitBefore;  // lanes are 0 or 0xFF: this adds 1 per start
                faults |= ~(digit | blank | sign) | (signBefore & ~digit) | (c ^ other);
            }
            if (any(faults)) {
                clean = false;
                break;
            }
            batch += starts;
            counted += kStep;
        }
        unsigned char lanes[kWidth];
        std::memcpy(lanes, &batch, kWidth);
        for (unsigned char lane : lanes) integers += lane;
    }

    // The rest byte by byte, up to the first difference or unacceptable byte.
    std::size_t limit = counted;
    auto bad = [p](std::size_t i) {
        return (isSign(p[i - 1]) && !isDigit(p[i])) ||
               !(isDigit(p[i]) || isBlank(p[i]) || isSign(p[i]));
    };
    while (limit < n && p[limit] == q[limit] && !bad(limit)) ++limit;

    // End after the last white space before the limit, so that no integer and
    // no sign is cut.
    std::size_t length = limit;
    while (length > 0 && !isBlank(p[length - 1])) --length;
    if (length >= counted)
        integers += countStarts(p, counted, length);
    else
        integers -= countStarts(p, length, counted);
    return {length, integers};
}

// Runs BLOCK on each 64 bytes of in[0, n) in a function of its own target;
// the last, short block is copied with the byte after it so that no byte
// past in[n] is read.
#define CHECK_STREAM_LOOP(TARGET, NAME, BLOCK)                                              \
    TARGET std::size_t NAME(const char* in, std::size_t n, char marker, StreamState& state, \
                            char* out, std::uint64_t* keep) {                               \
        StreamState s = state;                                                              \
        char* o = out;                                                                      \
        std::size_t pos = 0;                                                                \
        for (; pos + 64 <= n; pos += 64) o = BLOCK(in + pos, ~0ull, marker, s, o, keep++);  \
        if (pos < n) {                                                                      \
            char last[128] = {};                                                            \
            std::memcpy(last, in + pos, n - pos + 1);                                       \
            o = BLOCK(last, (std::uint64_t{1} << (n - pos)) - 1, marker, s, o, keep);       \
        }                                                                                   \
        state = s;                                                                          \
        return static_cast<std::size_t>(o - out);                                           \
    }

CHECK_STREAM_LOOP(CPU_TARGET_SSSE3, canonicalizeSsse3, streamBlockSsse3)
CHECK_STREAM_LOOP(CPU_TARGET_AVX2, canonicalizeAvx2, streamBlockAvx2)
CHECK_STREAM_LOOP(CPU_TARGET_AVX512, canonicalizeAvx512, streamBlockAvx512)

}  // namespace
#endif  // CPU_X86_64

Kernels kernels(cpu::Path path) {
    switch (path) {
#if CPU_X86_64
        case cpu::Path::ssse3:
            return {canonicalizeSsse3,
                    firstDifferenceSsse3,
                    countOpeningsSsse3,
                    sameIntegersSse2,
                    nullptr,
                    nullptr};
        case cpu::Path::avx2:
            return {canonicalizeAvx2, firstDifferenceAvx2, countOpeningsAvx2,
                    sameIntegersAvx2, sameSpellingsAvx2,   nullptr};
        case cpu::Path::avx512:
            return {canonicalizeAvx512,        firstDifferenceAvx512, countOpeningsAvx512,
                    sameIntegersAvx512<false>, sameSpellingsAvx512,   sameIntegersAvx512<true>};
#endif
        default:
            return {canonicalizeScalar,
                    firstDifferenceScalar,
                    countOpeningsScalar,
                    sameIntegersScalar,
                    nullptr,
                    nullptr};
    }
}

constinit cpu::PathChoice pathChoice{kPaths};

}  // namespace check
