// SPDX-License-Identifier: MIT
// Where a reader has been in one file, for the jury's diagnosis. A reader
// takes its blocks from a FileTrail, which reads them at fixed offsets
// (block k is the bytes k*size .. (k+1)*size-1, gathered from as many reads
// as the file or pipe needs), so what is held when a verdict falls depends
// on the bytes alone, never on how the reads arrived. It holds the block
// being read and the one before, counts the LF bytes of each block once as
// it comes in, and notes the facts the labels need: memory stays constant
// and nothing is read twice. Once a file turns out bigger than its first
// block, each read asks for several blocks at once, and the blocks are
// handed out from those bytes one by one as before.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "judgement/result.h"

namespace reading {

// Where an item ends is its reader's own rule, a type handed to itemAt():
//     struct Rule {
//         static constexpr bool kLine = ...;  // a line: a CR before the LF that ends it is
//                                             // left out, and a line that ended before the
//                                             // held bytes shows none of them
//         bool stops(unsigned char c);  // asked of each byte from the first on, in order:
//                                       // true at the first that is not the item's
//     };

class FileTrail {
  public:
    static constexpr std::size_t kBlockSize = std::size_t{1} << 16;

    struct Options {
        bool ctrlZEnds = true;  // the file ends at its first 0x1A
        // Without positions: a block that comes whole is handed out without
        // looking for the 0x1A, for a reader whose own rules stop at that
        // byte and who reports the first one it meets (markAt). It saves a
        // pass over every block; the reads stay the same.
        bool readerFindsMark = false;
        bool positions = false;  // count lines and keep the facts (the diagnosis wants them)
        // With positions: what the trail counts of each block as it comes
        // in (reading/block_count.h).
        enum class Lines {
            none,    // every offset lies on line 1; the reader notes a NUL itself (nulAt)
            andNul,  // the LFs, and whether a NUL is among them
            // The LFs only, for a reader whose own rules stop at the first
            // NUL (check: no integer holds one). A NUL among the bytes it
            // read then lies in the held blocks, which facts() searches once.
            withoutNul,
        } lines = Lines::none;
        std::size_t blockSize = kBlockSize;
        std::size_t padding = 0;  // writable bytes after each block's data
        // Past the first block, the blocks of the ring that big reads fill
        // (1: a block a read). A read asks for all the ring has free: with
        // positions all but the current block, which stays put (and at
        // least 3 blocks then).
        std::size_t readBlocks = kReadBlocks;
        // With positions, Lines::withoutNul and readerFindsMark: a block that
        // comes whole is handed out unsearched, as without positions; its
        // lines are counted, and the 0x1A looked for, when the next block is
        // read or the diagnosis asks, past what the reader vouched for
        // (counted()). A reader that compares equal bytes counts them once
        // for both files.
        bool lazyLines = false;
    };
    // 256 KiB: against 64 KiB reads, about a tenth less time on 200 MB
    // files from the page cache; more lets the two files' bytes outgrow a
    // core's cache.
    static constexpr std::size_t kReadBlocks = 4;

    // Reads up to `size` bytes into `buffer`: the count read, 0 at the end of
    // the file, -1 on a read error (the shape of platform::InputFile::read).
    using Read = std::function<std::ptrdiff_t(char* buffer, std::size_t size)>;
    // The same into `buffer` and then `more`, in one call (a read into the
    // ring where its free room runs round the end; a short count is a short
    // read, as ever). Without one, such a read takes the first piece alone.
    using ReadSplit = std::function<std::ptrdiff_t(char* buffer, std::size_t size, char* more,
                                                   std::size_t moreSize)>;

    FileTrail(Read read, Options options, ReadSplit readSplit = nullptr);
    // A trail over `file`, read through its read() and readSplit() (as
    // platform::InputFile has them).
    template <class File>
    static FileTrail over(File& file, Options options) {
        return FileTrail(
            [&file](char* buffer, std::size_t size) { return file.read(buffer, size); }, options,
            [&file](char* buffer, std::size_t size, char* more, std::size_t moreSize) {
                return file.readSplit(buffer, size, more, moreSize);
            });
    }

    // Reads the next block whole (or as far as the file goes) and returns
    // its bytes before any end mark, with `padding` writable bytes after
    // them; empty once nothing is left. The bytes of the block before stay
    // where they were.
    std::span<char> fill();
    // A read failed; the bytes before the failure were all handed out first.
    bool failed() const { return failed_ && !pending_; }
    // No fill will return bytes again.
    bool done() const { return done_; }
    // The offset of the first byte of the block fill() last returned.
    std::uint64_t blockStart() const { return blocks_[current_].start; }
    // The offset of a byte of the block fill() last returned.
    std::uint64_t offsetOf(const char* p) const {
        return blocks_[current_].start + static_cast<std::uint64_t>(p - blocks_[current_].data);
    }
    // Bytes handed out, up to the end mark.
    std::uint64_t size() const { return size_; }

    // Takes the bytes from `offset` on as the end of what the reader reads
    // (linematch: the end of the first line). Only an earlier end counts.
    void endAt(std::uint64_t offset);
    // With lazyLines, while takesCounts(): the reader found the `size` bytes
    // from `from`, in the block fill() last returned, free of 0x1A and
    // holding `lfs` LFs, so the trail need not look at them.
    bool takesCounts() const { return unsettled_; }
    void counted(const char* from, std::size_t size, std::uint64_t lfs);
    // With Lines::none: the reader found the first LF, a held byte, itself.
    void firstLfAt(std::uint64_t offset);
    // With Lines::none: the reader found a NUL among the bytes handed out
    // itself (the earliest one counts), and whether one was found yet.
    void nulAt(std::uint64_t offset);
    bool nulFound() const { return firstNul_.has_value(); }

    // The places the reader may still name, however far it reads on: for
    // each of kKept slots, an offset it has read and still holds. As the
    // block that holds it is dropped, its line (and, with `lineStart`, where
    // that line began) is noted, so that itemAt() and lineStartOf() answer
    // for it later. Cheap: it only stores, until a block is dropped.
    static constexpr int kKept = 2;
    void keep(int slot, std::uint64_t offset, bool lineStart) {
        places_[slot].wanted = offset;
        places_[slot].wantsLineStart = lineStart;
    }

    // For the diagnosis (with `positions`): the item whose first byte is at
    // `offset` and whose end `Rule` finds (see above), or the end of the
    // file. `offset` is held, or a kept place or the start of its line.
    template <class Rule>
    judgement::Spot itemAt(std::uint64_t offset, Rule rule = {});
    judgement::Spot endSpot();
    // The offset of the first byte of the line that holds `offset`, which is
    // held or kept.
    std::uint64_t lineStartOf(std::uint64_t offset);
    // The reader stopped at a 0x1A at `offset` it found itself (linematch).
    void endMarkAt(std::uint64_t offset) { endMark_ = offset, markReached_ = true; }
    // With readerFindsMark: the reader met a 0x1A at `offset` in the block
    // fill() last returned, the first of the bytes not looked at. The bytes
    // end there, and no fill reads again. With positions the reader says so
    // as soon as it looks at that byte and then asks for more, as it would
    // at the end of data cut there, so the diagnosis sees the same reading.
    void markAt(std::uint64_t offset);
    // A block that comes whole is handed out unsearched: the reader
    // must take the first 0x1A it meets as the end (markAt).
    bool leavesMarkToReader() const {
        return options_.ctrlZEnds && options_.readerFindsMark &&
               (!options_.positions || options_.lazyLines);
    }
    judgement::FileFacts facts();

  private:
    // Each piece's lines are counted as its end mark is looked for.
    bool countsWhileGathering() const {
        return options_.positions && options_.ctrlZEnds && options_.lines != Options::Lines::none &&
               !options_.lazyLines;
    }
    // With lazyLines: the current block's lines counted and its 0x1A looked
    // for past what the reader vouched for, its facts noted. Before the next
    // block and before any answer for the diagnosis.
    void settle();
    // Counts and searches the current block's bytes from `checked_` to
    // `end`; false if a 0x1A among them ended the bytes there.
    bool checkTo(std::size_t end);
    struct Kept {
        std::uint64_t wanted = ~std::uint64_t{0};
        bool wantsLineStart = false;
        bool noted = false;  // the place below was noted for `offset`
        std::uint64_t offset = 0, line = 0, lineStart = 0;
    };
    // Bytes read into, starting on a cache line: the kernel copies into a
    // buffer that starts off a line about a tenth slower.
    struct Buffer {
        std::unique_ptr<char[]> own;
        char* data = nullptr;         // in `own`
        char* get(std::size_t size);  // made on the first call
    };
    struct Block {
        char* data = nullptr;  // in `buffer`, or in the ring of big reads
        Buffer buffer;
        std::uint64_t start = 0;
        std::size_t size = 0;               // bytes held, before any end mark
        std::uint64_t linesBefore = 0;      // LF bytes before `start`
        std::uint64_t lineStartBefore = 0;  // the byte after the last LF before `start`, or 0
    };
    // Notes the kept places that lie in the block about to be dropped.
    void noteKept();
    // What itemAt() needs before its rule runs: the spot without its text,
    // and where the text starts (kNoText: none of it is held).
    static constexpr std::uint64_t kNoText = ~std::uint64_t{0};
    judgement::Spot spotStart(std::uint64_t offset, bool line, std::uint64_t& from);
    // Reads the next block into `block`'s own buffer and returns where it
    // is: `got` bytes, as the reads come; the block's data ends at `scope`
    // (an end mark) if sooner. The held blocks stay as they are.
    char* gather(Block& block, std::size_t& got, std::size_t& scope, std::uint64_t& lfs, bool& nul);
    // The blocks of the ring of big reads.
    std::size_t ringBlocks() const;
    // The same as gather() from the ring of big reads, reading when it holds
    // less than a block.
    char* take(std::size_t& got, std::size_t& scope, std::uint64_t& lfs, bool& nul);
    // The facts of a block's lines and NULs (its first bytes: noteHead).
    void note(const char* bytes, std::size_t size, std::uint64_t start);
    void noteHead(const char* bytes, std::size_t size);
    // The same with the block's LFs and NUL already counted.
    void note(const char* bytes, std::size_t size, std::uint64_t start, std::uint64_t lfs,
              bool nul);
    // The held bytes: the block before (when it joins on) and the current.
    std::uint64_t heldStart() const;
    // A held byte, or the one just after them; kNone where the bytes end,
    // kUnknown where what lies there was not read.
    static constexpr int kNone = -1, kUnknown = -2;
    int byteAt(std::uint64_t offset);
    std::uint64_t lineOf(std::uint64_t offset) const;
    // lineOf() for a held offset, or a kept one.
    std::uint64_t lineAt(std::uint64_t offset) const;
    // The first NUL of the held blocks.
    std::optional<std::uint64_t> heldNul() const;

    Read read_;
    ReadSplit readSplit_;
    Options options_;
    Block blocks_[2];
    int current_ = 0;
    bool started_ = false;    // a block was returned
    std::uint64_t next_ = 0;  // offset of the next byte to read
    std::uint64_t size_ = 0;
    std::uint64_t scopeEnd_ = ~std::uint64_t{0};
    std::uint64_t lines_ = 0, lineStart_ = 0;  // LFs so far, the byte after the last one
    bool done_ = false, failed_ = false, pending_ = false;  // pending: a failure not yet reported
    std::optional<char> after_;  // the byte after the held ones, read for the diagnosis
    // With lazyLines: the current block is not settled; its first `checked_`
    // bytes hold `checkedLfs_` LFs and no 0x1A.
    bool unsettled_ = false;
    std::size_t checked_ = 0;
    std::uint64_t checkedLfs_ = 0;
    // Big reads: a ring of blocks, one read filling what it has free, so
    // that the block held for the diagnosis stays where it is and the reads
    // stay large. Offsets in it (its size added to them as they pass round):
    // the first byte kept (the current block's, with positions), the next
    // to hand out and the next to read; whether a 0x1A ended the reads. The
    // bytes just after the block handed out, which its padding covers, are
    // kept aside and put back at the next fill.
    Buffer stock_;
    bool big_ = false, stockMarked_ = false;
    std::size_t held_ = 0, handed_ = 0, stocked_ = 0;
    std::unique_ptr<char[]> kept_;
    char* keptAt_ = nullptr;
    std::size_t keptSize_ = 0;
    Kept places_[kKept];
    std::optional<std::uint64_t> endMark_;  // where a 0x1A ended the bytes
    bool markReached_ = false;              // and the reader asked for more there
    // The facts, over every byte handed out.
    std::string head_;
    std::optional<std::uint64_t> firstNul_, firstLf_;
    bool crBeforeFirstLf_ = false;
    char lastByte_ = 0;
};

template <class Rule>
judgement::Spot FileTrail::itemAt(std::uint64_t offset, Rule rule) {
    std::uint64_t at = 0;
    judgement::Spot spot = spotStart(offset, Rule::kLine, at);
    if (spot.atEnd || at == kNoText) return spot;
    std::string bytes;
    bool ended = false;
    const Block& now = blocks_[current_];
    // One byte past those shown tells whether the item goes on, and one more
    // whether a CR there is the line end.
    while (bytes.size() <= judgement::kShownBytes + 1) {
        const int c = byteAt(at);
        if (c < 0) {
            ended = c == kNone;
            break;
        }
        if (rule.stops(static_cast<unsigned char>(c))) {
            ended = true;
            if (Rule::kLine && c == '\n' && !bytes.empty() && bytes.back() == '\r')
                bytes.pop_back();
            break;
        }
        // The byte after the held ones only tells whether the item goes on.
        if (at == now.start + now.size) break;
        bytes += static_cast<char>(c);
        ++at;
    }
    spot.cut = bytes.size() > judgement::kShownBytes || !ended;
    bytes.resize(std::min(bytes.size(), judgement::kShownBytes));
    spot.text = std::move(bytes);
    return spot;
}

}  // namespace reading
