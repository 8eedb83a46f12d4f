// SPDX-License-Identifier: MIT
#include "check/shortcuts.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "reading/block_count.h"

namespace check {
namespace {

// An integer as its bytes: the sign, if any, and the digits, ahead of which
// only blanks were skipped. Two integers with the same bytes are equal; the
// converse is left to next(), which sees +1 and 01 as 1.
struct Token {
    std::uint64_t head[2];  // the first 16 bytes from the token's start
    std::size_t size;       // bytes of sign and digits; 17 for more than 16
    bool integer;           // a digit, or a sign and then a digit
    const char* stop;       // the byte after the token
};

inline Token tokenAt(const char* p) {
    while (isBlank(static_cast<unsigned char>(*p))) ++p;
    Token t;
    static_assert(sizeof t.head <= kWidestRead);
    std::memcpy(t.head, p, sizeof t.head);
    // The token ends at the first non-digit after its first byte, which may
    // be a sign. Leaving that byte out of the test keeps the sign off the
    // path from one token's end to the next token's start.
    std::uint64_t marks0 = nonDigits(p) & ~std::uint64_t{0x80};
    std::uint64_t marks1 = nonDigits(p + 8);
    t.size = marks0 != 0   ? std::countr_zero(marks0) >> 3
             : marks1 != 0 ? 8 + (std::countr_zero(marks1) >> 3)
                           : 17;
    auto first = static_cast<unsigned char>(t.head[0]);
    // Bitwise, not short-circuit: digit or sign first is a coin toss.
    bool sign = (first == '-') | (first == '+');
    t.integer = isDigit(first) | (sign & (t.size > 1));
    t.stop = p + t.size;
    return t;
}

// The low `bytes` bytes of a word set (little-endian: the first bytes in memory).
inline std::uint64_t lowBytes(std::size_t bytes) {
    return bytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (bytes * 8)) - 1;
}

// Consumes the pairs of integers ahead that are spelt with the same bytes
// and returns their number. Stops before the first pair it cannot settle by
// bytes alone (other bytes, +1 against 1 included; an item that is no
// integer; 16 bytes or more; a number that reaches the end of its block),
// which is left to next(). The pairs are scanned in place with the positions
// held in registers, which is what makes two files in different layouts fast.
std::uint64_t skipEqualTokens(IntScanner& output, IntScanner& answer) {
    if constexpr (std::endian::native != std::endian::little) return 0;
    const std::string_view outputWindow = output.window(), answerWindow = answer.window();
    const char* p = outputWindow.data();
    const char* q = answerWindow.data();
    const char* const outputEnd = p + outputWindow.size();
    const char* const answerEnd = q + answerWindow.size();
    std::uint64_t pairs = 0;
    for (;;) {
        // Both tokens are read within their blocks (the blocks' padding
        // covers the word reads); any doubt goes to next().
        Token x = tokenAt(p), y = tokenAt(q);
        if (x.size != y.size || x.size > 16 || !x.integer) break;
        if (x.stop == outputEnd || y.stop == answerEnd) break;
        std::size_t second = x.size > 8 ? x.size - 8 : 0;
        if (((x.head[0] ^ y.head[0]) & lowBytes(x.size)) |
            ((x.head[1] ^ y.head[1]) & lowBytes(second)))
            break;
        p = x.stop;
        q = y.stop;
        ++pairs;
    }
    output.skip(static_cast<std::size_t>(p - outputWindow.data()));
    answer.skip(static_cast<std::size_t>(q - answerWindow.data()));
    return pairs;
}

}  // namespace

std::uint64_t Shortcuts::skip(IntScanner& output, IntScanner& answer) {
    std::uint64_t pairs = 0;
    // Once per newly read block: a stretch of equal bytes ahead in both files
    // is counted wholesale. Trying once per block keeps the cost linear when
    // the stretch ends early.
    const std::uint64_t blocks = output.blocks() + answer.blocks();
    if (blocks != blocksAtLastStretch_) {
        blocksAtLastStretch_ = blocks;
        const std::string_view a = output.window(), b = answer.window();
        const Kernels& kernels = kernels_.take(a.size() + b.size());
        const std::size_t n = std::min(a.size(), b.size());
        // Where the diagnosis counts lines: equal bytes hold the same LFs,
        // and no 0x1A (no integer holds one), so one count serves both.
        const bool lines = output.takesCounts() || answer.takesCounts();
        SameRun same;
        if (!lines) {
            same = kernels.sameIntegers(a.data(), b.data(), n);
        } else if (kernels.sameIntegersLines) {
            same = kernels.sameIntegersLines(a.data(), b.data(), n);
        } else {
            same = kernels.sameIntegers(a.data(), b.data(), n);
            std::size_t mark = 0;
            same.lines = reading::linesToMark(a.data(), same.length, mark);
        }
        output.skip(same.length, same.lines);  // the LFs taken only where wanted
        answer.skip(same.length, same.lines);
        pairs += same.integers;
        // Then the same integers apart from the blanks between them.
        if (kernels.sameSpellings) {
            const std::string_view x = output.window(), y = answer.window();
            const SpeltRun spelt = kernels.sameSpellings(x.data(), x.size(), y.data(), y.size());
            output.skip(spelt.output);
            answer.skip(spelt.answer);
            pairs += spelt.integers;
        }
        // The streams need a vector path to pay for themselves.
        if (!streams_ && kernels_.path() != cpu::Path::scalar) streams_.emplace();
    }

    if (pause_ > 0) {
        --pause_;
    } else if (streams_) {
        const std::uint64_t settled = streams_->skip(kernels_.table(), output, answer);
        pairs += settled;
        if (settled < kFewPairs) pause_ = kPausePairs;
    }
    return pairs + skipEqualTokens(output, answer);
}

}  // namespace check
