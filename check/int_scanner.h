// SPDX-License-Identifier: MIT
// Reads integers from a file as the C "%d" conversion scans them, one large
// block at a time: no call per byte or per integer reaches the file.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "check/item.h"
#include "platform/platform.h"
#include "reading/file_trail.h"

namespace check {

// What one scan found.
enum class Scan {
    integer,     // an integer was read
    notInteger,  // the next item is not an integer (a sign without a digit counts)
    end,         // the input ended before any character of an item
    readError,   // reading the file failed
};

// An integer kept as its significant digits, so that integers of any length
// compare by exact value: leading zeros are dropped, so 0 and -0 have none.
struct Integer {
    bool negative = false;    // a '-' sign was read
    std::string_view digits;  // valid until the scanner that produced it reads on
    bool truncated = false;   // the digits go on past `digits`: see IntScanner::nextDigit
};

// The widest read the scanner and its helpers make from one position:
// sameDigits() and the shortcuts' token compare load 16 bytes from a number's start,
// skipDigitRun() 8 at a time. The padding after a block's data and the
// held-digit buffer are sized from it.
inline constexpr std::size_t kWidestRead = 16;

// What the byte 0x1A is to a scanner.
enum class CtrlZ {
    endsInput,  // it ends the input, as in a text-mode stream
    ordinary,   // a byte like any other
};

class IntScanner {
  public:
    // A digit run that crosses a block boundary is copied; past this many
    // significant digits the rest is handed out digit by digit.
    static constexpr std::size_t kHeldDigits = 64;
    static constexpr std::size_t kBlockSize = reading::FileTrail::kBlockSize;

    // `positions`: keep what the jury's spots need (FileTrail).
    explicit IntScanner(platform::InputFile& file, CtrlZ ctrlZ = CtrlZ::endsInput,
                        std::size_t blockSize = kBlockSize, bool positions = false);

    // Skips white space, then reads an optional sign and all the digits that
    // follow; the first character that cannot continue the number stays unread.
    Scan next(Integer& value);

    // After an Integer with `truncated`: its next digit ('0'..'9'), kNoDigit once
    // the number has ended, or kReadError.
    static constexpr int kNoDigit = -1;
    static constexpr int kReadError = -2;
    int nextDigit();
    // Reads past the rest of such a number; false on a read error.
    bool skipDigits();

    // The unread bytes of the current block, for comparing blocks wholesale.
    std::string_view window() const { return {pos_, static_cast<std::size_t>(end_ - pos_)}; }
    // Consumes `n` bytes of window().
    void skip(std::size_t n) { pos_ += n; }
    // Whether the LFs of bytes skipped are wanted (with `positions`, until
    // the block is counted); and the skip that gives them: `lfs` LFs among
    // the `n` bytes, none a 0x1A.
    bool takesCounts() const { return trail_.takesCounts(); }
    void skip(std::size_t n, std::uint64_t lfs) {
        trail_.counted(pos_, n, lfs);
        pos_ += n;
    }
    // How many blocks have been read so far.
    std::uint64_t blocks() const { return blocks_; }
    // For the jury's diagnosis (with `positions`): the item the last next()
    // began to scan, the end of the input, the facts of the file.
    judgement::Spot itemSpot() { return trail_.itemAt<ItemEnd>(itemStart_); }
    judgement::Spot endSpot() { return trail_.endSpot(); }
    judgement::FileFacts facts() { return trail_.facts(); }

  private:
    // next() for everything its inline part leaves: an item that reaches the
    // end of the block, and items that are not integers.
    Scan nextAcrossBlocks(Integer& value);
    // Where a scan stopped: the end of the block's data, or a 0x1A the
    // trail left to it (the data end there then). A scan that stops at
    // either asks for more, so the trail sees the reader reach the mark.
    bool atEnd();
    // Reads the next block once the current one is used up; false at the end
    // of the input or on a read error (then failed_ is set).
    bool refill();
    Scan endOfInput() const { return failed_ ? Scan::readError : Scan::end; }

    std::uint64_t offset() const { return base_ + static_cast<std::uint64_t>(pos_ - begin_); }

    reading::FileTrail trail_;
    const char* begin_;  // the block's first byte, at offset base_
    const char* pos_;
    const char* end_;
    std::uint64_t base_ = 0;
    std::uint64_t itemStart_ = 0;  // where the item the last next() scanned began
    bool noMoreBlocks_ = false;    // end of input, Ctrl-Z or read error seen
    bool failed_ = false;
    std::uint64_t blocks_ = 0;
    char held_[kHeldDigits + kWidestRead]{};  // room for word-wide reads past the digits
    char stop_[2 * kWidestRead]{};            // where the scans stand once the input has ended
};

// Marks the first byte of the word at `p` that is not a digit (its top bit);
// bytes after that one may be marked or not. Digits become 0..9, and a byte
// of 10 or more gets its top bit from the addition; the carry out of a byte
// that is no digit spoils only the bytes above it.
inline std::uint64_t nonDigits(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    std::uint64_t t = word ^ 0x3030303030303030u;
    return ((t + 0x7676767676767676u) | t) & 0x8080808080808080u;
}

// The first byte at or after `p` that is not a digit. Reads whole words, so
// the bytes up to 7 past that one must be readable.
inline const char* skipDigitRun(const char* p) {
    if constexpr (std::endian::native == std::endian::little) {
        for (;; p += 8)
            if (std::uint64_t marks = nonDigits(p)) return p + (std::countr_zero(marks) >> 3);
    }
    while (isDigit(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// The common case in place, without a call: blanks, a sign and digits that
// all end before the block does (or a 0x1A, which may end it). The byte at
// the end of the block's data is never a blank or digit, so each loop stops
// there at the latest.
inline Scan IntScanner::next(Integer& value) {
    const char* p = pos_;
    while (isBlank(static_cast<unsigned char>(*p))) ++p;
    itemStart_ = base_ + static_cast<std::uint64_t>(p - begin_);
    bool negative = *p == '-';
    p += (*p == '-') | (*p == '+');
    if (isDigit(static_cast<unsigned char>(*p))) {
        while (*p == '0') ++p;
        const char* stop = skipDigitRun(p);
        if (stop != end_ && *stop != 0x1A) {
            value = {negative, {p, static_cast<std::size_t>(stop - p)}, false};
            pos_ = stop;
            return Scan::integer;
        }
    }
    return nextAcrossBlocks(value);
}

// True when two digit strings are the same; word-wide for short ones, which
// is why a non-empty string must have 16 readable bytes from its start.
inline bool sameDigits(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    if constexpr (std::endian::native == std::endian::little) {
        if (a.size() <= 16) {
            std::uint64_t x[2], y[2];
            static_assert(sizeof x <= kWidestRead);
            std::memcpy(x, a.data(), sizeof x);
            std::memcpy(y, b.data(), sizeof y);
            // Keep the low bytes, those of the strings, of each word.
            auto mask = [](std::size_t bytes) {
                return bytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (bytes * 8)) - 1;
            };
            std::size_t second = a.size() > 8 ? a.size() - 8 : 0;
            return ((x[0] ^ y[0]) & mask(a.size())) == 0 && ((x[1] ^ y[1]) & mask(second)) == 0;
        }
    }
    return a == b;
}

}  // namespace check
