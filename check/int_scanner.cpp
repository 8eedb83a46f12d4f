#include "check/int_scanner.h"

#include <cstring>

namespace check {
namespace {

// Bytes readable past the end of a block's data: the stop byte, and the
// widest read from a byte at or before it.
constexpr std::size_t kPadding = 32;
static_assert(kPadding >= kWidestRead + 1, "the stop byte, then the widest read past it");

}  // namespace

namespace {

judgement::FileTrail::Options trailOptions(bool ctrlZEnds, std::size_t blockSize, bool positions) {
    judgement::FileTrail::Options options;
    options.ctrlZEnds = ctrlZEnds;
    options.positions = positions;
    options.blockSize = blockSize;
    options.padding = kPadding;
    return options;
}

}  // namespace

IntScanner::IntScanner(platform::InputFile& file, bool ctrlZEnds, std::size_t blockSize,
                       bool positions)
    : trail_([&file](char* buffer, std::size_t size) { return file.read(buffer, size); },
             trailOptions(ctrlZEnds, blockSize, positions)),
      begin_(stop_),
      pos_(stop_),
      end_(stop_) {}

bool IntScanner::refill() {
    if (noMoreBlocks_) return false;
    const std::span<char> block = trail_.fill();
    if (block.empty()) {
        noMoreBlocks_ = true;
        failed_ = trail_.failed();
        base_ = trail_.size();
        begin_ = pos_ = end_ = stop_;
        return false;
    }
    char* data = block.data();
    data[block.size()] = '\0';  // stops every scan loop at the end of the data
    base_ = trail_.blockStart();
    begin_ = pos_ = data;
    end_ = data + block.size();
    ++blocks_;
    return true;
}

Scan IntScanner::nextAcrossBlocks(Integer& value) {
    for (;;) {
        while (isBlank(static_cast<unsigned char>(*pos_))) ++pos_;
        if (pos_ != end_) break;
        if (!refill()) return endOfInput();
    }
    itemStart_ = offset();

    bool negative = false;
    if (*pos_ == '+' || *pos_ == '-') {
        negative = *pos_ == '-';
        ++pos_;
        if (pos_ == end_ && !refill()) return failed_ ? Scan::readError : Scan::notInteger;
    }
    if (!isDigit(static_cast<unsigned char>(*pos_))) return Scan::notInteger;

    for (;;) {  // leading zeros carry no value
        while (*pos_ == '0') ++pos_;
        if (pos_ != end_) break;
        if (!refill()) {
            if (failed_) return Scan::readError;
            value = {negative, {}, false};
            return Scan::integer;
        }
    }

    const char* first = pos_;
    pos_ = skipDigitRun(pos_);
    auto count = static_cast<std::size_t>(pos_ - first);
    if (pos_ != end_) {
        value = {negative, {first, count}, false};
        return Scan::integer;
    }
    // The digits reach the end of the block and may go on in the next one.
    if (count > kHeldDigits) {
        value = {negative, {first, count}, true};
        return Scan::integer;
    }
    std::memcpy(held_, first, count);
    for (;;) {
        if (!refill()) {
            if (failed_) return Scan::readError;
            break;
        }
        const char* stop = skipDigitRun(pos_);
        auto more = static_cast<std::size_t>(stop - pos_);
        if (count + more > kHeldDigits) {
            std::size_t fits = kHeldDigits - count;
            std::memcpy(held_ + count, pos_, fits);
            pos_ += fits;
            value = {negative, {held_, kHeldDigits}, true};
            return Scan::integer;
        }
        std::memcpy(held_ + count, pos_, more);
        count += more;
        pos_ = stop;
        if (pos_ != end_) break;
    }
    value = {negative, {held_, count}, false};
    return Scan::integer;
}

int IntScanner::nextDigit() {
    if (pos_ == end_ && !refill()) return failed_ ? kReadError : kNoDigit;
    if (!isDigit(static_cast<unsigned char>(*pos_))) return kNoDigit;
    return *pos_++;
}

bool IntScanner::skipDigits() {
    for (;;) {
        pos_ = skipDigitRun(pos_);
        if (pos_ != end_) return true;
        if (!refill()) return !failed_;
    }
}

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

}  // namespace

std::uint64_t skipEqualIntegers(IntScanner& output, IntScanner& answer) {
    if constexpr (std::endian::native != std::endian::little) return 0;
    const char* p = output.pos_;
    const char* q = answer.pos_;
    std::uint64_t pairs = 0;
    for (;;) {
        // Both tokens are read within their blocks (the blocks' padding
        // covers the word reads); any doubt goes to next().
        Token x = tokenAt(p), y = tokenAt(q);
        if (x.size != y.size || x.size > 16 || !x.integer) break;
        if (x.stop == output.end_ || y.stop == answer.end_) break;
        std::size_t second = x.size > 8 ? x.size - 8 : 0;
        if (((x.head[0] ^ y.head[0]) & lowBytes(x.size)) |
            ((x.head[1] ^ y.head[1]) & lowBytes(second)))
            break;
        p = x.stop;
        q = y.stop;
        ++pairs;
    }
    output.pos_ = p;
    answer.pos_ = q;
    return pairs;
}

}  // namespace check
