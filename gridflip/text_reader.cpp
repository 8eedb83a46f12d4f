// SPDX-License-Identifier: MIT
#include "gridflip/text_reader.h"

#include <cstring>

namespace gridflip {

TextReader::TextReader(platform::Io& io, const std::string& path, bool positions)
    : file_(io.openRead(path)), positions_(positions) {
    // Without a file, noMoreBlocks_ keeps its initial true, so atEnd() holds and refill() returns
    // before it would touch the unset trail_.
    if (!file_) {
        failed_ = true;
        return;
    }
    reading::FileTrail::Options options;
    options.positions = positions;
    options.lines = reading::FileTrail::Options::Lines::andNul;
    trail_.emplace(reading::FileTrail::over(*file_, options));
    noMoreBlocks_ = false;
}

// Runs once pos_ has met end_. The kept offsets go to the trail ahead of fill(), which may replace
// the block that holds them.
bool TextReader::refill() {
    if (noMoreBlocks_) return false;
    for (int slot = 0; slot < reading::FileTrail::kKept; ++slot)
        trail_->keep(slot, kept_[slot], true);
    const std::span<char> block = trail_->fill();
    if (block.empty()) {
        // A bad word may have set failed_ already, so the read error is joined to it, not put in
        // its place.
        failed_ = failed_ || trail_->failed();
        noMoreBlocks_ = true;
        // With base_ at the size and an empty range, offset() gives the end of the data.
        base_ = trail_->size();
        begin_ = pos_ = end_;
        return false;
    }
    base_ = trail_->blockStart();
    begin_ = pos_ = block.data();
    end_ = pos_ + block.size();
    return true;
}

judgement::Spot TextReader::lineSpot(std::uint64_t offset) {
    if (!positions_ || !trail_) return {};
    return trail_->itemAt<LineEnd>(trail_->lineStartOf(offset));
}

judgement::Spot TextReader::wordSpot() {
    if (!positions_ || !trail_) return {};
    if (wordStart_ == kNoWord) return trail_->endSpot();
    return trail_->itemAt<WordEnd>(wordStart_);
}

judgement::Spot TextReader::endSpot() {
    if (!positions_ || !trail_) return {};
    return trail_->endSpot();
}

judgement::FileFacts TextReader::facts() {
    if (!positions_ || !trail_) return {};
    return trail_->facts();
}

void TextReader::skipToLineEnd() {
    while (!atEnd()) {
        const void* lf = std::memchr(pos_, '\n', static_cast<std::size_t>(end_ - pos_));
        if (lf) {
            pos_ = static_cast<const char*>(lf) + 1;
            return;
        }
        // No LF in this block: using it up makes atEnd() load the next, so a line may span blocks.
        pos_ = end_;
    }
}

}  // namespace gridflip
