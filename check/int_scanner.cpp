// SPDX-License-Identifier: MIT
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

reading::FileTrail::Options trailOptions(CtrlZ ctrlZ, std::size_t blockSize, bool positions) {
    reading::FileTrail::Options options;
    options.ctrlZEnds = ctrlZ == CtrlZ::endsInput;
    options.positions = positions;
    // No scan passes a 0x1A, so the scanner finds the mark where it stops
    // (nextAcrossBlocks); the jury's counts of each block look for it anyway.
    options.readerFindsMark = true;
    // An item holding a NUL is no integer: it decides, so the trail need not look.
    options.lines = reading::FileTrail::Options::Lines::withoutNul;
    // The shortcuts count the lines of an equal stretch once for both files.
    options.lazyLines = true;
    options.blockSize = blockSize;
    options.padding = kPadding;
    return options;
}

}  // namespace

IntScanner::IntScanner(platform::InputFile& file, CtrlZ ctrlZ, std::size_t blockSize,
                       bool positions)
    : trail_(reading::FileTrail::over(file, trailOptions(ctrlZ, blockSize, positions))),
      begin_(stop_),
      pos_(stop_),
      end_(stop_) {}

bool IntScanner::refill() {
    if (noMoreBlocks_) return false;
    trail_.keep(0, itemStart_, false);  // a digit run may go on for blocks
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

bool IntScanner::atEnd() {
    if (pos_ == end_) return true;
    // Every scan and shortcut stops at a 0x1A, so the first one met is the
    // block's first: the input ends there, as if the block did.
    if (*pos_ != 0x1A || !trail_.leavesMarkToReader()) return false;
    trail_.markAt(offset());
    end_ = pos_;
    return true;
}

Scan IntScanner::nextAcrossBlocks(Integer& value) {
    for (;;) {
        while (isBlank(static_cast<unsigned char>(*pos_))) ++pos_;
        if (!atEnd()) break;
        if (!refill()) return endOfInput();
    }
    itemStart_ = offset();

    bool negative = false;
    if (*pos_ == '+' || *pos_ == '-') {
        negative = *pos_ == '-';
        ++pos_;
        if (atEnd() && !refill()) return failed_ ? Scan::readError : Scan::notInteger;
    }
    if (!isDigit(static_cast<unsigned char>(*pos_))) return Scan::notInteger;

    for (;;) {  // leading zeros carry no value
        while (*pos_ == '0') ++pos_;
        if (!atEnd()) break;
        if (!refill()) {
            if (failed_) return Scan::readError;
            value = {negative, {}, false};
            return Scan::integer;
        }
    }

    const char* first = pos_;
    pos_ = skipDigitRun(pos_);
    auto count = static_cast<std::size_t>(pos_ - first);
    if (!atEnd()) {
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
        if (!atEnd()) break;
    }
    value = {negative, {held_, count}, false};
    return Scan::integer;
}

int IntScanner::nextDigit() {
    if (atEnd() && !refill()) return failed_ ? kReadError : kNoDigit;
    if (!isDigit(static_cast<unsigned char>(*pos_))) return kNoDigit;
    return *pos_++;
}

bool IntScanner::skipDigits() {
    for (;;) {
        pos_ = skipDigitRun(pos_);
        if (!atEnd()) return true;
        if (!refill()) return !failed_;
    }
}

}  // namespace check
