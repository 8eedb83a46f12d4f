#include "same_bytes.h"

#include <algorithm>
#include <cstring>

#include "int_scanner.h"

namespace check {
namespace {

// Bytes compared and classified per step: small enough that a difference near
// the start costs little and that a byte-wide counter cannot overflow.
constexpr std::size_t kStep = 240;

inline bool isSign(unsigned char c) {
    return c == '+' || c == '-';
}

// Counts the digits of p[0..n) that start a number and tells whether any byte
// is neither white space, a digit nor a sign, or follows a sign without being
// a digit. Reads p[-1]; n <= kStep. Branch-free so that it vectorises.
inline bool classify(const unsigned char* p, std::size_t n, unsigned& starts) {
    unsigned char count = 0, bad = 0;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char c = p[i], before = p[i - 1];
        unsigned char digit = static_cast<unsigned char>(c - '0') < 10;
        unsigned char digitBefore = static_cast<unsigned char>(before - '0') < 10;
        unsigned char signBefore = (before == '+') | (before == '-');
        unsigned char blank = (c == ' ') | (static_cast<unsigned char>(c - '\t') < 5);
        unsigned char sign = (c == '+') | (c == '-');
        count = static_cast<unsigned char>(count + (digit & (digitBefore ^ 1)));
        bad |= ((digit | blank | sign) ^ 1) | (signBefore & (digit ^ 1));
    }
    starts = count;
    return bad != 0;
}

// The first index of p[from..to) where classify() would report a bad byte.
std::size_t firstBad(const unsigned char* p, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        unsigned char c = p[i];
        bool afterSign = i > 0 && isSign(p[i - 1]);
        if ((!isDigit(c) && !isBlank(c) && !isSign(c)) || (afterSign && !isDigit(c))) return i;
    }
    return to;
}

// Digits of p[from..to) that start a number (p[-1] is taken as white space).
std::uint64_t countStarts(const unsigned char* p, std::size_t from, std::size_t to) {
    std::uint64_t count = 0;
    for (std::size_t i = from; i < to; ++i)
        count += isDigit(p[i]) && (i == 0 || !isDigit(p[i - 1]));
    return count;
}

}  // namespace

SameRun sameIntegers(const char* a, const char* b, std::size_t n) {
    const auto* p = reinterpret_cast<const unsigned char*>(a);
    if (n == 0) return {};
    // The first byte has no byte before it in the block; it begins an item.
    std::size_t limit = firstBad(p, 0, 1) == 0 || a[0] != b[0] ? 0 : n;
    std::uint64_t integers = 0;
    std::size_t counted = std::min<std::size_t>(limit, 1);  // bytes whose starts are in `integers`
    integers += counted && isDigit(p[0]);

    while (counted < limit) {
        std::size_t step = std::min(kStep, limit - counted);
        if (std::memcmp(a + counted, b + counted, step) != 0) {
            std::size_t i = counted;
            while (a[i] == b[i]) ++i;
            limit = i;
            step = i - counted;
        }
        unsigned starts;
        if (classify(p + counted, step, starts)) {
            limit = firstBad(p, counted, counted + step);
            break;
        }
        integers += starts;
        counted += step;
    }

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
