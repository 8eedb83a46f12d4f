// SPDX-License-Identifier: MIT
#include "reading/file_trail.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "reading/block_count.h"

namespace reading {

char* FileTrail::Buffer::get(std::size_t size) {
    if (!own) {
        constexpr std::size_t kLine = 64;
        own = std::make_unique_for_overwrite<char[]>(size + kLine - 1);
        const auto at = reinterpret_cast<std::uintptr_t>(own.get());
        data = own.get() + (kLine - at % kLine) % kLine;
    }
    return data;
}

namespace {

// The offset just after the last LF of bytes[0, size), which holds one. A
// block's last line is short against the block: eight bytes a step, the
// last LF of a word found exactly (no borrow runs from byte to byte).
std::size_t afterLastLf(const char* bytes, std::size_t size) {
    std::size_t end = size;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F, kLfs = 0x0A0A0A0A0A0A0A0A;
        for (; end >= 8; end -= 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + end - 8, 8);
            const std::uint64_t x = word ^ kLfs;  // an LF's byte is 0
            const std::uint64_t lfs = ~(((x & kLow7) + kLow7) | x | kLow7);
            if (lfs != 0)
                return end - 8 + static_cast<std::size_t>((63 - std::countl_zero(lfs)) / 8) + 1;
        }
    }
    while (bytes[end - 1] != '\n') --end;
    return end;
}

}  // namespace

FileTrail::FileTrail(Read read, Options options, ReadSplit readSplit)
    : read_(std::move(read)), readSplit_(std::move(readSplit)), options_(options) {}

void FileTrail::note(const char* bytes, std::size_t size, std::uint64_t start) {
    bool nul = false;
    const std::uint64_t lfs =
        options_.lines != Options::Lines::none ? countLines(bytes, size, nul) : 0;
    note(bytes, size, start, lfs, nul);
}

void FileTrail::noteHead(const char* bytes, std::size_t size) {
    if (head_.size() < 4) head_.append(bytes, std::min(size, 4 - head_.size()));
}

void FileTrail::note(const char* bytes, std::size_t size, std::uint64_t start, std::uint64_t lfs,
                     bool nul) {
    if (nul && !firstNul_)
        firstNul_ = start + static_cast<std::uint64_t>(
                                static_cast<const char*>(std::memchr(bytes, '\0', size)) - bytes);
    if (lfs > 0) {
        if (!firstLf_) {
            auto i = static_cast<std::size_t>(
                static_cast<const char*>(std::memchr(bytes, '\n', size)) - bytes);
            firstLf_ = start + i;
            crBeforeFirstLf_ = (i > 0 ? bytes[i - 1] : lastByte_) == '\r';
        }
        lineStart_ = start + afterLastLf(bytes, size);
    }
    lines_ += lfs;
    if (size > 0) lastByte_ = bytes[size - 1];
}

char* FileTrail::gather(Block& block, std::size_t& got, std::size_t& scope, std::uint64_t& lfs,
                        bool& nul) {
    char* data = block.buffer.get(options_.blockSize + options_.padding);
    if (after_) {
        data[got++] = *after_;
        after_.reset();
    }
    // With lines to count, each piece is counted as its end mark is looked
    // for, in one pass while its bytes are fresh; `counted` bytes are done.
    const bool fused = countsWhileGathering();
    std::size_t counted = 0;
    // Gathers the whole block: a pipe hands it over in pieces.
    while (got < options_.blockSize) {
        const std::ptrdiff_t n = read_(data + got, options_.blockSize - got);
        if (n <= 0) {
            failed_ = n < 0;
            done_ = true;
            break;
        }
        if (fused) {
            std::size_t mark = 0;
            const std::size_t fresh = got + static_cast<std::size_t>(n) - counted;
            lfs += options_.lines == Options::Lines::withoutNul
                       ? linesToMark(data + counted, fresh, mark)
                       : countLinesToMark(data + counted, fresh, nul, mark);
            counted += mark;
            got += static_cast<std::size_t>(n);
            if (counted < got) {
                scope = counted;
                endMark_ = next_ + counted;
                done_ = true;
                break;
            }
            continue;
        }
        // A read that fills the block whole is the last of it: the mark can
        // wait for the reader, who stops at that byte anyway.
        const bool last = got + static_cast<std::size_t>(n) == options_.blockSize;
        if (options_.ctrlZEnds && !(last && leavesMarkToReader()))
            if (const void* mark = std::memchr(data + got, 0x1A, static_cast<std::size_t>(n))) {
                scope = static_cast<std::size_t>(static_cast<const char*>(mark) - data);
                endMark_ = next_ + scope;
                got += static_cast<std::size_t>(n);
                done_ = true;
                break;
            }
        got += static_cast<std::size_t>(n);
    }
    if (fused && counted < std::min(got, scope))
        lfs += countLines(data + counted, std::min(got, scope) - counted, nul);
    return data;
}

std::size_t FileTrail::ringBlocks() const {
    // With positions the current block stays put while the next ones are
    // read, and the reader's padding after it must miss the block before.
    return options_.positions ? std::max<std::size_t>(options_.readBlocks, 3) : options_.readBlocks;
}

char* FileTrail::take(std::size_t& got, std::size_t& scope, std::uint64_t& lfs, bool& nul) {
    const std::size_t block = options_.blockSize;
    const std::size_t ring = block * ringBlocks();
    char* const stock = stock_.get(ring + options_.padding);
    if (held_ >= ring) held_ -= ring, handed_ -= ring, stocked_ -= ring;  // the same places
    // Nothing kept: the next read is one piece from the start.
    if (held_ == stocked_) held_ = handed_ = stocked_ = 0;
    if (after_) {
        stock[stocked_++ % ring] = *after_;
        after_.reset();
    }
    // A file fills the free room in one read, a pipe in pieces. A piece that
    // ends within a block is searched for the mark at once, so that the
    // reads stop there as they do a block at a time; whole blocks are
    // searched as they are handed out.
    while (stocked_ - handed_ < block && !stockMarked_) {
        const std::size_t at = stocked_ % ring, room = ring - (stocked_ - held_);
        const std::size_t first = std::min(room, ring - at);
        const std::ptrdiff_t n = first < room && readSplit_
                                     ? readSplit_(stock + at, first, stock, room - first)
                                     : read_(stock + at, first);
        if (n <= 0) {
            failed_ = n < 0;
            done_ = true;
            break;
        }
        stocked_ += static_cast<std::size_t>(n);
        const std::size_t inFirst = std::min(static_cast<std::size_t>(n), first);
        if (options_.ctrlZEnds && stocked_ % block != 0 &&
            (std::memchr(stock + at, 0x1A, inFirst) ||
             std::memchr(stock, 0x1A, static_cast<std::size_t>(n) - inFirst)))
            stockMarked_ = true;
    }
    // Blocks start on a block's edge of the ring, so none runs round its end.
    char* const data = stock + handed_ % ring;
    got = std::min(stocked_ - handed_, block);
    held_ = options_.positions ? handed_ : handed_ + got;
    handed_ += got;
    if (countsWhileGathering()) {  // the end mark, and the lines with it, in one pass
        std::size_t mark = 0;
        lfs = options_.lines == Options::Lines::withoutNul ? linesToMark(data, got, mark)
                                                           : countLinesToMark(data, got, nul, mark);
        scope = std::min(scope, mark);
    } else if (options_.ctrlZEnds && !(got == block && leavesMarkToReader())) {
        if (const void* mark = std::memchr(data, 0x1A, got))
            scope = static_cast<std::size_t>(static_cast<const char*>(mark) - data);
    }
    if (scope < got) {
        endMark_ = next_ + scope;
        done_ = true;
        return data;
    }
    // The bytes read after this block, which its padding may cover (or
    // which lie round the ring's end from it), are kept aside as they are.
    keptSize_ = std::min(std::max<std::size_t>(options_.padding, 1), stocked_ - handed_);
    if (keptSize_ > 0) {
        if (!kept_)
            kept_ =
                std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(options_.padding, 1));
        keptAt_ = stock + handed_ % ring;
        std::memcpy(kept_.get(), keptAt_, keptSize_);
    }
    return data;
}

std::span<char> FileTrail::fill() {
    settle();
    if (done_) {
        markReached_ = endMark_.has_value();
        return {};
    }
    if (pending_) {  // the failure after the bytes handed out last time
        pending_ = false;
        done_ = true;
        return {};
    }
    if (keptSize_ > 0) {  // the next block's first bytes, as read
        std::memcpy(keptAt_, kept_.get(), keptSize_);
        keptSize_ = 0;
    }
    // Past a whole first block the file is big: reads of several blocks.
    if (started_ && !big_ && options_.readBlocks > 1 &&
        blocks_[current_].size == options_.blockSize)
        big_ = true;
    // The block before is kept only for the diagnosis: without it one
    // buffer serves, and the reader's data stays within half the cache.
    const int slot = started_ && options_.positions ? 1 - current_ : current_;
    if (slot != current_) noteKept();  // before the block before is overwritten
    Block& block = blocks_[slot];
    std::size_t got = 0, scope = options_.blockSize;
    std::uint64_t lfs = 0;
    bool nul = false;
    char* const data = big_ ? take(got, scope, lfs, nul) : gather(block, got, scope, lfs, nul);
    const bool fused = countsWhileGathering();
    const std::size_t size = std::min(got, scope);
    if (done_ && failed_ && size > 0) {  // the bytes first, the failure at the next fill
        done_ = false;
        pending_ = true;
    }
    if (size == 0) {  // the blocks held stay as they are ...
        done_ = true;
        pending_ = false;
        markReached_ = endMark_.has_value();
        // ... but for the block before, when the end mark came first in
        // bytes read over it: the current block alone is held then.
        if (got > 0 && slot != current_) block.size = 0;
        return {};
    }
    if (options_.positions) {
        block.linesBefore = lines_;
        block.lineStartBefore = lineStart_;
        noteHead(data, size);
        if (options_.lazyLines) {
            unsettled_ = true;
            checked_ = 0;
            checkedLfs_ = 0;
        } else if (fused) {
            note(data, size, next_, lfs, nul);
        } else {
            note(data, size, next_);
        }
    }
    block.data = data;
    block.start = next_;
    block.size = size;
    next_ += got;
    size_ += size;
    current_ = slot;
    started_ = true;
    return {data, size};
}

void FileTrail::counted(const char* from, std::size_t size, std::uint64_t lfs) {
    const Block& block = blocks_[current_];
    if (!unsettled_ || size == 0 || !block.data) return;
    const auto at = static_cast<std::size_t>(from - block.data);
    if (at < checked_ || at + size > block.size) return;
    // The bytes between: the reader read them, but counted none.
    if (!checkTo(at)) return;
    checked_ += size;
    checkedLfs_ += lfs;
}

bool FileTrail::checkTo(std::size_t end) {
    if (checked_ >= end) return true;
    const Block& block = blocks_[current_];
    std::size_t mark = 0;
    checkedLfs_ += linesToMark(block.data + checked_, end - checked_, mark);
    checked_ += mark;
    if (checked_ == end) return true;
    markAt(block.start + checked_);
    return false;
}

void FileTrail::settle() {
    if (!unsettled_) return;
    unsettled_ = false;
    const Block& block = blocks_[current_];
    if (checked_ > block.size) checked_ = 0, checkedLfs_ = 0;  // cut below what was vouched for
    checkTo(block.size);
    note(block.data, block.size, block.start, checkedLfs_, false);
}

void FileTrail::markAt(std::uint64_t offset) {
    Block& block = blocks_[current_];
    const auto kept = static_cast<std::size_t>(offset - block.start);
    size_ -= block.size - kept;
    block.size = kept;
    endMark_ = offset;
    done_ = true;
    if (kept == 0 && options_.positions) {
        // With lazy lines: held as a search as the block came would have
        // left it, never handed out.
        block.data = nullptr;
        if (block.start == 0) started_ = false;
    }
}

void FileTrail::endAt(std::uint64_t offset) {
    scopeEnd_ = std::min(scopeEnd_, offset);
}

void FileTrail::nulAt(std::uint64_t offset) {
    if (!firstNul_ || offset < *firstNul_) firstNul_ = offset;
}

void FileTrail::firstLfAt(std::uint64_t offset) {
    if (firstLf_ || !options_.positions) return;
    firstLf_ = offset;
    crBeforeFirstLf_ = offset > 0 && byteAt(offset - 1) == '\r';
}

std::uint64_t FileTrail::heldStart() const {
    const Block& now = blocks_[current_];
    const Block& before = blocks_[1 - current_];
    if (before.data && before.size > 0 && before.start + before.size == now.start)
        return before.start;
    return now.start;
}

int FileTrail::byteAt(std::uint64_t offset) {
    if (!started_ || offset >= scopeEnd_) return kNone;
    for (const Block& block : blocks_)
        if (block.data && offset >= block.start && offset < block.start + block.size)
            return static_cast<unsigned char>(block.data[offset - block.start]);
    const Block& now = blocks_[current_];
    // Only the byte just after the held ones is ever read for the diagnosis:
    // it tells whether an item that reaches their end goes on.
    if (offset != now.start + now.size || failed_) return kUnknown;  // a failed read: unknown
    if (now.size < options_.blockSize || done_) return kNone;
    if (after_) return static_cast<unsigned char>(*after_);
    char c;
    if (keptSize_ > 0) {
        c = kept_[0];  // read already, into the ring
    } else {
        const std::ptrdiff_t got = read_(&c, 1);
        if (got < 0) return kUnknown;
        if (got == 0) {
            done_ = true;
            return kNone;
        }
    }
    if (options_.ctrlZEnds && c == 0x1A) {  // it ends the item shown
        endMark_ = offset, markReached_ = true;
        done_ = true;
        return kNone;
    }
    if (keptSize_ == 0) after_ = c;
    return static_cast<unsigned char>(c);
}

std::uint64_t FileTrail::lineOf(std::uint64_t offset) const {
    const Block& now = blocks_[current_];
    const Block& before = blocks_[1 - current_];
    const std::uint64_t held = heldStart();
    const Block& first = held == now.start ? now : before;
    std::uint64_t lines = first.linesBefore;
    if (offset <= held) return lines + 1;
    for (const Block* block : {&before, &now}) {
        if (block->start < held || !block->data) continue;
        if (offset <= block->start) break;
        const std::size_t upTo =
            static_cast<std::size_t>(std::min<std::uint64_t>(offset - block->start, block->size));
        bool nul = false;
        lines = block->linesBefore +
                (options_.lines != Options::Lines::none ? countLines(block->data, upTo, nul) : 0);
    }
    return lines + 1;
}

std::uint64_t FileTrail::lineAt(std::uint64_t offset) const {
    if (offset < heldStart())
        for (const Kept& kept : places_)
            if (kept.noted && (kept.offset == offset || kept.lineStart == offset)) return kept.line;
    return lineOf(offset);
}

std::uint64_t FileTrail::lineStartOf(std::uint64_t offset) {
    settle();
    const std::uint64_t held = heldStart();
    if (offset < held) {
        for (const Kept& kept : places_)
            if (kept.noted && kept.offset == offset) return kept.lineStart;
        return offset;
    }
    const Block& now = blocks_[current_];
    const Block& before = blocks_[1 - current_];
    for (const Block* block : {&now, &before}) {
        if (!block->data || block->start < held || offset <= block->start) continue;
        const char* data = block->data;
        for (auto i = static_cast<std::size_t>(
                 std::min<std::uint64_t>(offset - block->start, block->size));
             i > 0; --i)
            if (data[i - 1] == '\n') return block->start + i;
    }
    return (held == now.start ? now : before).lineStartBefore;
}

void FileTrail::noteKept() {
    const std::uint64_t held = heldStart(), now = blocks_[current_].start;
    for (Kept& kept : places_) {
        if (kept.wanted < held || kept.wanted >= now || (kept.noted && kept.offset == kept.wanted))
            continue;
        kept.offset = kept.wanted;
        kept.line = lineOf(kept.wanted);
        kept.lineStart = kept.wantsLineStart ? lineStartOf(kept.wanted) : kept.wanted;
        kept.noted = true;
    }
}

judgement::Spot FileTrail::spotStart(std::uint64_t offset, bool line, std::uint64_t& from) {
    settle();
    if (!started_) return endSpot();
    judgement::Spot spot;
    spot.known = true;
    spot.offset = offset;
    spot.line = lineAt(offset);
    from = offset;
    const std::uint64_t held = heldStart();
    if (offset < held) {
        spot.startLost = true;
        from = held;
        // A line that ended before the held bytes has none of them.
        const Block& now = blocks_[current_];
        const Block& first = held == now.start ? now : blocks_[1 - current_];
        if (line && first.linesBefore + 1 > spot.line) {
            spot.noneHeld = true;
            from = kNoText;
        }
    }
    return spot;
}

judgement::Spot FileTrail::endSpot() {
    settle();
    judgement::Spot spot;
    spot.known = true;
    spot.atEnd = true;
    spot.offset = std::min<std::uint64_t>(size_, scopeEnd_);
    spot.line = lineOf(spot.offset);
    return spot;
}

std::optional<std::uint64_t> FileTrail::heldNul() const {
    const std::uint64_t held = heldStart();
    const Block& now = blocks_[current_];
    for (const Block* block : {&blocks_[1 - current_], &now}) {
        if (!block->data || block->start < held) continue;
        if (const void* nul = std::memchr(block->data, '\0', block->size))
            return block->start +
                   static_cast<std::uint64_t>(static_cast<const char*>(nul) - block->data);
    }
    return std::nullopt;
}

judgement::FileFacts FileTrail::facts() {
    settle();
    judgement::FileFacts facts;
    facts.opened = true;
    facts.size = std::min(size_, scopeEnd_);
    facts.ended = done_ || scopeEnd_ <= size_;
    facts.failed = failed();
    facts.head = head_.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(4, facts.size)));
    const std::optional<std::uint64_t> firstNul =
        options_.lines == Options::Lines::withoutNul && started_ ? heldNul() : firstNul_;
    if (firstNul && *firstNul < facts.size) facts.firstNul = firstNul;
    if (markReached_ && endMark_ && *endMark_ <= scopeEnd_) facts.endMark = endMark_;
    if (firstLf_ && *firstLf_ < facts.size)
        facts.lineEnd = crBeforeFirstLf_ ? judgement::FileFacts::LineEnd::crlf
                                         : judgement::FileFacts::LineEnd::lf;
    return facts;
}

}  // namespace reading
