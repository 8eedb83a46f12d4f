// Reads integers from a file as the C "%d" conversion scans them, one large
// block at a time: no call per byte or per integer reaches the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform.h"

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
    bool more = false;        // the digits go on past `digits`: see IntScanner::nextDigit
};

class IntScanner {
  public:
    // A digit run that crosses a block boundary is copied; past this many
    // significant digits the rest is handed out digit by digit.
    static constexpr std::size_t kHeldDigits = 64;
    static constexpr std::size_t kBlockSize = 1 << 17;

    // `ctrlZEnds`: the byte 0x1A ends the input, as in a text-mode stream.
    explicit IntScanner(platform::InputFile& file, bool ctrlZEnds = true,
                        std::size_t blockSize = kBlockSize);

    // Skips white space, then reads an optional sign and all the digits that
    // follow; the first character that cannot continue the number stays unread.
    Scan next(Integer& value);

    // After an Integer with `more`: its next digit ('0'..'9'), kNoDigit once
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
    // How many blocks have been read so far.
    std::uint64_t blocks() const { return blocks_; }

  private:
    // Reads the next block once the current one is used up; false at the end
    // of the input or on a read error (then failed_ is set).
    bool refill();
    Scan endOfInput() const { return failed_ ? Scan::readError : Scan::end; }

    platform::InputFile& file_;
    bool ctrlZEnds_;
    std::size_t blockSize_;
    std::unique_ptr<char[]> block_;
    const char* pos_;
    const char* end_;
    bool atEnd_ = false;
    bool failed_ = false;
    std::uint64_t blocks_ = 0;
    char held_[kHeldDigits];
};

// Character classes of the "%d" conversion (white space as isspace() in the C locale).
inline bool isBlank(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
inline bool isDigit(unsigned char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

}  // namespace check
