// SPDX-License-Identifier: MIT
// Where a reader has been in one file, for the jury's diagnosis. A reader
// takes its blocks from a FileTrail, which reads them at fixed offsets
// (block k is the bytes k*size .. (k+1)*size-1, gathered from as many reads
// as the file or pipe needs), so what is held when a verdict falls depends
// on the bytes alone, never on how the reads arrived. It holds the block
// being read and the one before, counts the LF bytes of each block once as
// it comes in, and notes the facts the labels need: memory stays constant
// and nothing is read twice.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace judgement {

// One file's side of a decision: the item that decided, or the end.
struct Spot {
    bool known = false;               // the file took part in the decision
    bool atEnd = false;               // no item: the file ended at `offset`
    const char* end = "end of file";  // what that end is called
    bool startLost = false;    // the item began before the held bytes: `text` starts at the first
    bool noneHeld = false;     // with startLost: the item ended before them, `text` is empty
    bool cut = false;          // the item goes on after `text`
    std::uint64_t offset = 0;  // the item's first byte, or the end
    std::uint64_t line = 0;    // 1 + the LF bytes before `offset`
    std::string text;          // at most kShownBytes of the item, as they stand
};

inline constexpr std::size_t kShownBytes = 30;

// What the labels of the classic causes are decided from: the bytes of one
// file that its judgement read, up to where its reader stops (a 0x1A mark).
struct FileFacts {
    bool opened = false;
    bool ended = false;      // the reader met the end of what it reads
    bool failed = false;     // a read failed, at offset `size`
    std::uint64_t size = 0;  // bytes read, up to the end mark
    std::optional<std::uint64_t> endMark;  // the 0x1A the reader stopped at
    std::string head;        // the first four of them, or fewer
    std::optional<std::uint64_t> firstNul;
    enum class LineEnd { none, lf, crlf } lineEnd = LineEnd::none;  // of the first line
};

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
        bool ctrlZEnds = true;   // the file ends at its first 0x1A
        bool positions = false;  // count lines and keep the facts (the diagnosis wants them)
        // With positions: what counts a block's LFs and notes a NUL among
        // them (cpu/block_count.h). Without it every offset lies on line 1,
        // and the reader notes a NUL itself (nulAt).
        std::uint64_t (*countLines)(const char* bytes, std::size_t size, bool& nul) = nullptr;
        // With countLines and ctrlZEnds: the same count up to the end mark,
        // finding the mark in the same pass.
        std::uint64_t (*countLinesToMark)(const char* bytes, std::size_t size, bool& nul,
                                          std::size_t& mark) = nullptr;
        // In its place, for a reader whose own rules stop at the first NUL
        // (check: no integer holds one): the same count with no NUL search.
        // A NUL among the bytes it read then lies in the held blocks, which
        // facts() searches once.
        std::uint64_t (*linesToMark)(const char* bytes, std::size_t size,
                                     std::size_t& mark) = nullptr;
        std::size_t blockSize = kBlockSize;
        std::size_t padding = 0;  // writable bytes after each block's data
    };

    // Reads up to `size` bytes into `buffer`: the count read, 0 at the end of
    // the file, -1 on a read error (the shape of platform::InputFile::read).
    using Read = std::function<std::ptrdiff_t(char* buffer, std::size_t size)>;

    FileTrail(Read read, Options options);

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
        return blocks_[current_].start +
               static_cast<std::uint64_t>(p - blocks_[current_].data.get());
    }
    // Bytes handed out, up to the end mark.
    std::uint64_t size() const { return size_; }

    // Takes the bytes from `offset` on as the end of what the reader reads
    // (linematch: the end of the first line). Only an earlier end counts.
    void endAt(std::uint64_t offset);
    // Without `lines`: the reader found the first LF, a held byte, itself.
    void firstLfAt(std::uint64_t offset);
    // Without countLines: the reader found a NUL among the bytes handed out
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
        kept_[slot].wanted = offset;
        kept_[slot].wantsLineStart = lineStart;
    }

    // For the diagnosis (with `positions`): the item whose first byte is at
    // `offset` and whose end `Rule` finds (see above), or the end of the
    // file. `offset` is held, or a kept place or the start of its line.
    template <class Rule>
    Spot itemAt(std::uint64_t offset, Rule rule = {});
    Spot endSpot();
    // The offset of the first byte of the line that holds `offset`, which is
    // held or kept.
    std::uint64_t lineStartOf(std::uint64_t offset);
    // The reader stopped at a 0x1A at `offset` it found itself (linematch).
    void endMarkAt(std::uint64_t offset) { endMark_ = offset, markReached_ = true; }
    FileFacts facts() const;

  private:
    struct Kept {
        std::uint64_t wanted = ~std::uint64_t{0};
        bool wantsLineStart = false;
        bool noted = false;  // the place below was noted for `offset`
        std::uint64_t offset = 0, line = 0, lineStart = 0;
    };
    struct Block {
        std::unique_ptr<char[]> data;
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
    Spot spotStart(std::uint64_t offset, bool line, std::uint64_t& from);
    void note(const char* bytes, std::size_t size, std::uint64_t start);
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
    Kept kept_[kKept];
    std::optional<std::uint64_t> endMark_;  // where a 0x1A ended the bytes
    bool markReached_ = false;              // and the reader asked for more there
    // The facts, over every byte handed out.
    std::string head_;
    std::optional<std::uint64_t> firstNul_, firstLf_;
    bool crBeforeFirstLf_ = false;
    char lastByte_ = 0;
};

template <class Rule>
Spot FileTrail::itemAt(std::uint64_t offset, Rule rule) {
    std::uint64_t at = 0;
    Spot spot = spotStart(offset, Rule::kLine, at);
    if (spot.atEnd || at == kNoText) return spot;
    std::string bytes;
    bool ended = false;
    const Block& now = blocks_[current_];
    // One byte past those shown tells whether the item goes on, and one more
    // whether a CR there is the line end.
    while (bytes.size() <= kShownBytes + 1) {
        const int c = byteAt(at);
        if (c < 0) {
            ended = c == kNone;
            break;
        }
        if (rule.stops(static_cast<unsigned char>(c))) {
            ended = true;
            if (Rule::kLine && c == '\n' && !bytes.empty() && bytes.back() == '\r') bytes.pop_back();
            break;
        }
        // The byte after the held ones only tells whether the item goes on.
        if (at == now.start + now.size) break;
        bytes += static_cast<char>(c);
        ++at;
    }
    spot.cut = bytes.size() > kShownBytes || !ended;
    bytes.resize(std::min(bytes.size(), kShownBytes));
    spot.text = std::move(bytes);
    return spot;
}

}  // namespace judgement
