#include "gridflip/text_reader.h"

#include <cstring>

namespace gridflip {

TextReader::TextReader(platform::Io& io, const std::string& path) : file_(io.openRead(path)) {
    if (!file_) {
        failed_ = true;
        return;
    }
    buffer_ = std::make_unique_for_overwrite<char[]>(kBlockSize);
    pos_ = end_ = buffer_.get();
    noMoreBlocks_ = false;
}

bool TextReader::refill() {
    if (noMoreBlocks_) return false;
    std::ptrdiff_t got = file_->read(buffer_.get(), kBlockSize);
    if (got <= 0) {
        failed_ = failed_ || got < 0;
        noMoreBlocks_ = true;
        return false;
    }
    got_ = static_cast<std::size_t>(got);
    pos_ = buffer_.get();
    end_ = pos_ + got;
    if (const void* mark = std::memchr(pos_, 0x1A, static_cast<std::size_t>(got))) {
        end_ = static_cast<const char*>(mark);
        noMoreBlocks_ = true;
    }
    return pos_ != end_;
}

void TextReader::skipToLineEnd() {
    while (!atEnd()) {
        const void* lf = std::memchr(pos_, '\n', static_cast<std::size_t>(end_ - pos_));
        if (lf) {
            pos_ = static_cast<const char*>(lf) + 1;
            return;
        }
        pos_ = end_;
    }
}

}  // namespace gridflip
