// SPDX-License-Identifier: MIT
// A forward-only reader of one file, in large blocks. A 0x1A byte is the end
// of the file wherever it stands: nothing at or after it is ever returned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gridflip/number.h"
#include "platform/platform.h"
#include "reading/file_trail.h"

namespace gridflip {

// A word is a run of bytes 33..255; bytes 0..32 part words.
inline bool isWordByte(unsigned char c) {
    return c > 32;
}

// Where the items the diagnosis shows end (judgement::FileTrail::itemAt):
// an input's word, and an output's or answer's line, its CR LF left out.
struct WordEnd {
    static constexpr bool kLine = false;
    bool stops(unsigned char c) const { return !isWordByte(c); }
};
struct LineEnd {
    static constexpr bool kLine = true;
    bool stops(unsigned char c) const { return c == '\n'; }
};

class TextReader {
  public:
    static constexpr std::size_t kBlockSize = reading::FileTrail::kBlockSize;
    static constexpr std::size_t kMaxWord = 32;

    // Opens `path`; a file that cannot be opened is a failure, and the reader
    // is then at its end. `positions`: keep what the spots below need.
    TextReader(platform::Io& io, const std::string& path, bool positions = false);

    // True when the file failed to open or to read, or a word was no number.
    bool failed() const { return failed_; }
    // Which of them: the file did not open; a read failed.
    bool unopened() const { return !trail_; }
    bool readFailed() const { return trail_ && trail_->failed(); }

    // True when no byte is left before the end; consumes nothing.
    bool atEnd() { return pos_ == end_ && !refill(); }

    // The next byte, consumed; only after atEnd() has said false.
    char readChar() { return *pos_++; }

    // Skips bytes 0..32, then takes a word of at most 32 bytes 33..255 and
    // converts it; 0 at the end, and 0 with a failure when the word is no
    // number. A byte that ends the word stays unread.
    std::int32_t readInteger();

    // Consumes bytes up to and including the next LF, or up to the end.
    void skipLine() {
        // A move's line mostly ends within two bytes of its number.
        if (end_ - pos_ >= 2 && (pos_[0] == '\n' || pos_[1] == '\n')) {
            pos_ += pos_[0] == '\n' ? 1 : 2;
            return;
        }
        skipToLineEnd();
    }

    // The lines the diagnosis may still name, however far the reader goes on
    // (a square's count, the move being read): lineSpot() answers for them.
    static constexpr int kCountLine = 0, kMoveLine = 1;
    void keep(int slot, std::uint64_t offset) { kept_[slot] = offset; }

    // For the jury's diagnosis (with `positions`; else unknown spots):
    // the offset of the next byte; the line that holds `offset`; the last
    // word readInteger() took (its end of file when it found none); the end.
    std::uint64_t offset() const { return base_ + static_cast<std::uint64_t>(pos_ - begin_); }
    judgement::Spot lineSpot(std::uint64_t offset);
    judgement::Spot wordSpot();
    judgement::Spot endSpot();
    // The offset of the last word's first byte (kNoWord when it met the end
    // instead); whether that word was no number.
    static constexpr std::uint64_t kNoWord = ~std::uint64_t{0};
    std::uint64_t wordStart() const { return wordStart_; }
    bool wordFailed() const { return wordFailed_; }
    judgement::FileFacts facts();

  private:
    void skipToLineEnd();
    // Loads the next block; false when none is left (end, 0x1A, read error).
    bool refill();

    std::unique_ptr<platform::InputFile> file_;
    std::optional<reading::FileTrail> trail_;
    bool positions_;
    const char* begin_ = nullptr;  // the block's first byte, at offset base_
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    std::uint64_t base_ = 0;
    std::uint64_t wordStart_ = kNoWord;
    std::uint64_t kept_[reading::FileTrail::kKept] = {kNoWord, kNoWord};
    bool wordFailed_ = false;
    bool noMoreBlocks_ = true;  // no read of the file will be made again
    bool failed_ = false;
};

inline std::int32_t TextReader::readInteger() {
    for (;;) {
        if (atEnd()) {
            wordStart_ = kNoWord;
            return 0;
        }
        if (isWordByte(static_cast<unsigned char>(*pos_))) break;
        ++pos_;
    }
    wordStart_ = offset();
    // Most words are a few digits ending inside the block: take them at once.
    std::int32_t digits = 0;
    const char* p = pos_;
    while (p != end_ && p - pos_ < 9 && static_cast<unsigned char>(*p - '0') <= 9)
        digits = digits * 10 + (*p++ - '0');
    if (p != pos_ && p != end_ && !isWordByte(static_cast<unsigned char>(*p))) {
        pos_ = p;
        return digits;
    }
    char word[kMaxWord];
    std::size_t length = 0;
    while (length < kMaxWord && !atEnd() && isWordByte(static_cast<unsigned char>(*pos_)))
        word[length++] = *pos_++;
    std::optional<std::int32_t> value = parseNumber({word, length});
    if (!value) {
        failed_ = true;
        // A word a failed read cut short is not known to be no number.
        if (readFailed()) return 0;
        wordFailed_ = true;
        kept_[kMoveLine] = wordStart_;  // its line is named, however far the reader goes
        return 0;
    }
    return *value;
}

}  // namespace gridflip
