#include "int_scanner.h"

#include <bit>
#include <cstring>

namespace check {
namespace {

// Bytes readable past the end of a block's data: one word for the digit-run
// loads, and the stop byte.
constexpr std::size_t kPadding = 16;

// The first byte at or after `p` that is not a digit. The byte at the end of
// a block's data is never a digit, so the scan stops there at the latest.
const char* skipDigitRun(const char* p) {
    if constexpr (std::endian::native == std::endian::little) {
        for (;;) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            // Digits become 0..9; a byte is no digit when it is 10 or more,
            // tested on all eight bytes at once without carries between them.
            std::uint64_t t = word ^ 0x3030303030303030u;
            std::uint64_t nonDigit =
                (((t & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | t) & 0x8080808080808080u;
            if (nonDigit != 0) return p + (std::countr_zero(nonDigit) >> 3);
            p += sizeof word;
        }
    }
    while (isDigit(static_cast<unsigned char>(*p))) ++p;
    return p;
}

}  // namespace

IntScanner::IntScanner(platform::InputFile& file, bool ctrlZEnds, std::size_t blockSize)
    : file_(file),
      ctrlZEnds_(ctrlZEnds),
      blockSize_(blockSize),
      block_(std::make_unique<char[]>(blockSize + kPadding)),
      pos_(block_.get()),
      end_(block_.get()) {}

bool IntScanner::refill() {
    if (atEnd_) return false;
    char* data = block_.get();
    pos_ = end_ = data;
    std::ptrdiff_t got = file_.read(data, blockSize_);
    if (got <= 0) {
        atEnd_ = true;
        failed_ = got < 0;
        *data = '\0';
        return false;
    }
    auto size = static_cast<std::size_t>(got);
    if (ctrlZEnds_) {
        if (const void* ctrlZ = std::memchr(data, 0x1A, size)) {
            size = static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - data);
            atEnd_ = true;
        }
    }
    data[size] = '\0';  // stops every scan loop at the end of the data
    end_ = data + size;
    ++blocks_;
    return size > 0;
}

Scan IntScanner::next(Integer& value) {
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
