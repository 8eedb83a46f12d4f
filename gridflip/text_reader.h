// A forward-only reader of one file, in large blocks. A 0x1A byte is the end
// of the file wherever it stands: nothing at or after it is ever returned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "gridflip/number.h"
#include "platform/platform.h"

namespace gridflip {

class TextReader {
  public:
    static constexpr std::size_t kBlockSize = 1 << 16;
    static constexpr std::size_t kMaxWord = 32;

    // Opens `path`; a file that cannot be opened is a failure, and the reader
    // is then at its end.
    TextReader(platform::Io& io, const std::string& path);

    // True when the file failed to open or to read, or a word was no number.
    bool failed() const { return failed_; }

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

    // Where the reader stands, for the jury's diagnosis: false when the file
    // never opened; else `unread` is the bytes read but not consumed.
    bool unread(std::size_t& unread) const {
        if (!buffer_) return false;
        unread = got_ - static_cast<std::size_t>(pos_ - buffer_.get());
        return true;
    }

  private:
    void skipToLineEnd();
    // Loads the next block; false when none is left (end, 0x1A, read error).
    bool refill();

    std::unique_ptr<platform::InputFile> file_;
    std::unique_ptr<char[]> buffer_;
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    std::size_t got_ = 0;       // bytes of the last block read
    bool noMoreBlocks_ = true;  // no read of the file will be made again
    bool failed_ = false;
};

inline std::int32_t TextReader::readInteger() {
    for (;;) {
        if (atEnd()) return 0;
        if (static_cast<unsigned char>(*pos_) > 32) break;
        ++pos_;
    }
    // Most words are a few digits ending inside the block: take them at once.
    std::int32_t digits = 0;
    const char* p = pos_;
    while (p != end_ && p - pos_ < 9 && static_cast<unsigned char>(*p - '0') <= 9)
        digits = digits * 10 + (*p++ - '0');
    if (p != pos_ && p != end_ && static_cast<unsigned char>(*p) <= 32) {
        pos_ = p;
        return digits;
    }
    char word[kMaxWord];
    std::size_t length = 0;
    while (length < kMaxWord && !atEnd() && static_cast<unsigned char>(*pos_) > 32)
        word[length++] = *pos_++;
    std::optional<std::int32_t> value = parseNumber({word, length});
    if (!value) {
        failed_ = true;
        return 0;
    }
    return *value;
}

}  // namespace gridflip
