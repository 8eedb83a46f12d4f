#include "check/same_bytes.h"

#include <cstring>

#include "check/int_scanner.h"

namespace check {
namespace {

// Sixteen bytes handled as one; gcc and clang turn these into the machine's
// vector instructions (SSE2 on every x86-64).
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

inline bool isSign(unsigned char c) {
    return c == '+' || c == '-';
}

// A byte the shortcut cannot take: neither white space, a digit nor a sign,
// or a sign without a digit after it. Reads p[i - 1] for i > 0.
bool bad(const unsigned char* p, std::size_t i) {
    unsigned char c = p[i];
    if (i > 0 && isSign(p[i - 1]) && !isDigit(c)) return true;
    return !isDigit(c) && !isBlank(c) && !isSign(c);
}

// Digits of p[from..to) that start a number (p[-1] counts as white space).
std::uint64_t countStarts(const unsigned char* p, std::size_t from, std::size_t to) {
    std::uint64_t count = 0;
    for (std::size_t i = from; i < to; ++i)
        count += isDigit(p[i]) && (i == 0 || !isDigit(p[i - 1]));
    return count;
}

}  // namespace

SameRun sameIntegers(const char* a, const char* b, std::size_t n) {
    const auto* p = reinterpret_cast<const unsigned char*>(a);
    const auto* q = reinterpret_cast<const unsigned char*>(b);
    if (n == 0 || p[0] != q[0] || bad(p, 0)) return {};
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
    while (limit < n && p[limit] == q[limit] && !bad(p, limit)) ++limit;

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

}  // namespace check
