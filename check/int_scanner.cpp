#include "check/int_scanner.h"

#include <cstring>

namespace check {
namespace {

// Bytes readable past the end of a block's data: the stop byte, and the
// widest read from a byte at or before it.
constexpr std::size_t kPadding = 32;
static_assert(kPadding >= kWidestRead + 1, "the stop byte, then the widest read past it");

}  // namespace

IntScanner::IntScanner(platform::InputFile& file, bool ctrlZEnds, std::size_t blockSize)
    : file_(file),
      ctrlZEnds_(ctrlZEnds),
      blockSize_(blockSize),
      block_(std::make_unique_for_overwrite<char[]>(blockSize + kPadding)),
      pos_(block_.get()),
      end_(block_.get()) {
    // Left as it comes but for the stop byte and the padding: read() fills
    // the block before anything is scanned, and a small file touches a page
    // of it, not 64 KiB.
    std::memset(block_.get(), 0, kPadding);
}

bool IntScanner::refill() {
    if (noMoreBlocks_) return false;
    char* data = block_.get();
    pos_ = end_ = data;
    std::ptrdiff_t got = file_.read(data, blockSize_);
    got_ = got > 0 ? static_cast<std::size_t>(got) : 0;
    if (got <= 0) {
        noMoreBlocks_ = true;
        failed_ = got < 0;
        std::memset(data, 0, kPadding);
        return false;
    }
    auto size = static_cast<std::size_t>(got);
    if (ctrlZEnds_) {
        if (const void* ctrlZ = std::memchr(data, 0x1A, size)) {
            size = static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - data);
            noMoreBlocks_ = true;
        }
    }
    // The stop byte ends every scan loop at the end of the data; the word-wide
    // reads past it see zeros.
    std::memset(data + size, 0, kPadding);
    end_ = data + size;
    ++blocks_;
    return size > 0;
}

Scan IntScanner::nextAcrossBlocks(Integer& value) {
    for (;;) {
        while (isBlank(static_cast<unsigned char>(*pos_))) ++pos_;
        if (pos_ != end_) break;
        if (!refill()) return endOfInput();
    }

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

}  // namespace check
