// SPDX-License-Identifier: MIT
// The blocks a trail hands out are the file's bytes at fixed offsets,
// whatever the reads return: a file read whole a block at a time is the
// reference for reads of several blocks and for a pipe that hands it over
// in pieces of every size, with an end mark, a read
// failure and a reader that writes over the padding, the diagnosis looking
// past the held bytes and back at them after the end.
#include "reading/file_trail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlock = 16;
constexpr std::size_t kPadding = 5;

// Items that run to an LF or 0x1A, as a first line does.
struct ToLineEnd {
    static constexpr bool kLine = false;
    bool stops(unsigned char c) const { return c == '\n' || c == 0x1A; }
};

struct Source {
    std::string bytes;
    std::size_t piece;   // most bytes one read returns
    std::size_t failAt;  // a read at or past this offset fails; npos: none
    std::size_t at = 0;
    std::size_t reads = 0;  // calls made
    std::ptrdiff_t read(char* buffer, std::size_t size) {
        ++reads;
        if (at >= failAt) return -1;
        std::size_t n = std::min({size, piece, bytes.size() - at, failAt - at});
        std::copy_n(bytes.data() + at, n, buffer);
        at += n;
        return static_cast<std::ptrdiff_t>(n);
    }
    // As readv() does: one piece after the other, within `piece` bytes.
    std::ptrdiff_t readSplit(char* buffer, std::size_t size, char* more, std::size_t moreSize) {
        const std::ptrdiff_t first = read(buffer, size);
        if (first < 0 || static_cast<std::size_t>(first) < size || size >= piece) return first;
        --reads;  // one call
        const std::size_t most = piece;
        piece -= size;
        const std::ptrdiff_t second = read(more, moreSize);
        piece = most;
        return first + std::max<std::ptrdiff_t>(second, 0);
    }
};

// A trail over `source`, with or without the split read.
reading::FileTrail trailOver(Source& source, const reading::FileTrail::Options& options,
                             bool split) {
    if (split) return reading::FileTrail::over(source, options);
    return reading::FileTrail(
        [&source](char* buffer, std::size_t size) { return source.read(buffer, size); }, options);
}

// What a reader sees: each block's offset and bytes, the block before as it
// stands after the next fill, the items the diagnosis shows, and how the
// file ended.
struct Seen {
    std::vector<std::uint64_t> starts;
    std::vector<std::string> blocks, before;
    std::vector<std::string> spots;
    bool failed = false;
    std::uint64_t size = 0;
    std::string facts;  // what the labels are decided from
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* out) {
    for (std::size_t k = 0; k < seen.blocks.size(); ++k)
        *out << seen.starts[k] << ":" << testing::PrintToString(seen.blocks[k]) << " ";
    *out << "before " << testing::PrintToString(seen.before) << " spots "
         << testing::PrintToString(seen.spots) << (seen.failed ? " failed" : "") << " size "
         << seen.size << " facts " << seen.facts;
}

// The facts, as a line to compare.
std::string factsText(const judgement::FileFacts& facts) {
    return std::to_string(facts.ended) + std::to_string(facts.failed) + " " +
           std::to_string(facts.size) + " " + testing::PrintToString(facts.head) + " " +
           (facts.firstNul ? std::to_string(*facts.firstNul) : "-") + " " +
           (facts.endMark ? std::to_string(*facts.endMark) : "-") + " " +
           std::to_string(static_cast<int>(facts.lineEnd));
}

Seen readAll(Source& source, bool positions, bool ctrlZ, std::size_t readBlocks, bool split) {
    reading::FileTrail::Options options;
    options.readBlocks = readBlocks;
    options.positions = positions;
    options.ctrlZEnds = ctrlZ;
    // check's count (no NUL search) where the mark ends the file, gridflip's otherwise.
    using Lines = reading::FileTrail::Options::Lines;
    options.lines = !positions ? Lines::none : ctrlZ ? Lines::withoutNul : Lines::andNul;
    options.blockSize = kBlock;
    options.padding = kPadding;
    reading::FileTrail trail = trailOver(source, options, split);
    Seen seen;
    const char* last = nullptr;
    std::string lastBytes;
    for (;;) {
        const std::span<char> block = trail.fill();
        if (last) seen.before.push_back(std::string(last, lastBytes.size()));
        if (block.empty()) break;
        seen.starts.push_back(trail.blockStart());
        seen.blocks.emplace_back(block.data(), block.size());
        if (positions) {
            // An item that reaches the block's end: the diagnosis looks one
            // byte past it, before the reader has touched the padding.
            const judgement::Spot spot =
                trail.itemAt<ToLineEnd>(trail.blockStart() + block.size() - 1);
            seen.spots.push_back(spot.text + (spot.cut ? "+" : "."));
        }
        // As check's scanner does: a stop byte and more over the padding.
        std::fill_n(block.data() + block.size(), kPadding, '#');
        last = positions ? block.data() : nullptr;
        lastBytes.assign(block.data(), block.size());
    }
    // At the end the diagnosis still finds the blocks held.
    if (positions)
        for (std::size_t k = seen.starts.size() >= 2 ? seen.starts.size() - 2 : 0;
             k < seen.starts.size(); ++k) {
            const judgement::Spot spot = trail.itemAt<ToLineEnd>(seen.starts[k]);
            seen.spots.push_back(spot.text + (spot.cut ? "+" : ".") +
                                 (spot.startLost ? "lost" : ""));
        }
    seen.failed = trail.failed();
    seen.size = trail.size();
    if (positions) seen.facts = factsText(trail.facts());
    return seen;
}

TEST(FileTrail, PiecesGiveTheBlocksOfTheWholeFile) {
    std::mt19937 random(2031);
    for (int round = 0; round < 300; ++round) {
        std::string bytes(random() % (12 * kBlock), 'a');
        for (char& c : bytes) c = "ab\n\r\0x"[random() % 6];
        if (round % 4 == 1 && !bytes.empty()) bytes[random() % bytes.size()] = 0x1A;
        if (round % 4 == 3 && !bytes.empty()) {  // the mark at a block's edge, or last
            const std::size_t edge = (random() % (bytes.size() / kBlock + 1)) * kBlock;
            bytes[std::min(edge - (edge > 0 && random() % 2), bytes.size() - 1)] = 0x1A;
        }
        const std::size_t piece = 1 + random() % (round % 3 == 0 ? 3 : 2 * kBlock);
        const std::size_t failAt =
            round % 5 == 2 && !bytes.empty() ? random() % bytes.size() : std::string::npos;
        for (bool positions : {false, true})
            for (bool ctrlZ : {false, true}) {
                Source whole{bytes, 1 << 20, failAt};
                const Seen want = readAll(whole, positions, ctrlZ, 1, false);
                // Rings of 3 to 5 blocks run round the end, in one read or two.
                for (std::size_t readBlocks : {1, 2, 3, 4, 5})
                    for (std::size_t most : {std::size_t{1} << 20, piece})
                        for (bool split : {false, true}) {
                            Source source{bytes, most, failAt};
                            const Seen got = readAll(source, positions, ctrlZ, readBlocks, split);
                            ASSERT_EQ(got, want)
                                << "round " << round << ", pieces of " << most << ", reads of "
                                << readBlocks << " blocks" << (positions ? ", positions" : "")
                                << (ctrlZ ? ", 0x1A ends" : "") << (split ? ", split" : "");
                        }
                // The reference's blocks are the file's bytes at fixed offsets.
                for (std::size_t k = 0; k < want.blocks.size(); ++k)
                    ASSERT_EQ(want.blocks[k], bytes.substr(want.starts[k], want.blocks[k].size()));
            }
    }
}

// A read that runs round the ring's end and stops within a block: a 0x1A in
// its second piece ends the reads as one in its first does, so that a
// failing read past the mark is never made.
TEST(FileTrail, AMarkReadRoundTheRingsEndStopsTheReads) {
    for (std::size_t mark = 0; mark < 10 * kBlock; ++mark)
        for (std::size_t piece : {kBlock + kBlock / 2, 2 * kBlock + 3}) {
            std::string bytes(12 * kBlock, 'a');
            bytes[mark] = 0x1A;
            Source whole{bytes, 1 << 20, mark + 1};
            const Seen want = readAll(whole, true, true, 1, false);
            Source source{bytes, piece, mark + 1};
            ASSERT_EQ(readAll(source, true, true, 4, true), want)
                << "mark at " << mark << ", pieces of " << piece;
        }
}

// A line that began in a block no longer held starts after that block's
// last LF, wherever in the block it lies.
TEST(FileTrail, ALongLineStartsAfterTheLastLfOfADroppedBlock) {
    for (std::size_t lf = 0; lf < 3 * kBlock; ++lf) {
        std::string bytes(6 * kBlock, 'a');
        bytes[lf] = '\n';
        if (lf >= 2) bytes[lf - 2] = '\n';  // an LF before it: the last one counts
        bytes[lf + 1] = '\v';               // LF + 1 after it: a borrow's false LF
        reading::FileTrail::Options options;
        options.positions = true;
        options.lines = reading::FileTrail::Options::Lines::andNul;
        options.blockSize = kBlock;
        options.padding = kPadding;
        Source source{bytes, 1 << 20, std::string::npos};
        reading::FileTrail trail = trailOver(source, options, true);
        while (!trail.fill().empty()) {
        }
        EXPECT_EQ(trail.lineStartOf(bytes.size() - 1), lf + 1) << "LF at " << lf;
    }
}

// A reader as check's scanner is with lazy lines: it finds the 0x1A itself,
// and vouches now and then for a stretch it read, with its LFs.
struct Reading {
    std::string bytes;
    std::size_t piece, failAt, readBlocks;
    bool split;            // reads round the ring's end in one call
    std::uint64_t stopAt;  // the reader decides on the byte there, and reads no more
};

// What the diagnosis says once the reader stopped: spots with their lines
// (at `stopAt` and at `held`, which the counting trail sets to the start of
// the last block it handed out), the end, the facts.
std::string diagnosis(const Reading& r, bool lazy, std::mt19937& random, std::uint64_t& held) {
    reading::FileTrail::Options options;
    options.readBlocks = r.readBlocks;
    options.positions = true;
    options.lines = reading::FileTrail::Options::Lines::withoutNul;
    options.readerFindsMark = true;
    options.lazyLines = lazy;
    options.blockSize = kBlock;
    options.padding = kPadding;
    Source source{r.bytes, r.piece, r.failAt};
    reading::FileTrail trail = trailOver(source, options, r.split);
    if (!lazy) held = 0;
    for (;;) {
        const std::span<char> block = trail.fill();
        if (block.empty()) break;
        const std::uint64_t start = trail.blockStart();
        if (!lazy) held = start;
        // A reader that reaches the 0x1A stops there as at the end of the data.
        auto seen =
            static_cast<std::size_t>(std::find(block.begin(), block.end(), '\x1a') - block.begin());
        const bool stops = r.stopAt < start + seen;
        if (stops) seen = static_cast<std::size_t>(r.stopAt - start);
        // Stretches vouched for, in order, among the bytes read.
        for (std::size_t at = random() % 3; trail.takesCounts() && at < seen;) {
            const std::size_t size = std::min<std::size_t>(random() % 7, seen - at);
            trail.counted(block.data() + at, size,
                          static_cast<std::uint64_t>(
                              std::count(block.data() + at, block.data() + at + size, '\n')));
            at += size + random() % 4;
        }
        std::fill_n(block.data() + block.size(), kPadding, '#');
        if (stops) break;
        if (seen < block.size()) trail.markAt(start + seen);
    }
    std::string said;
    for (std::uint64_t offset : {held, r.stopAt}) {
        if (offset > r.bytes.size()) continue;
        const judgement::Spot spot = trail.itemAt<ToLineEnd>(offset);
        said += testing::PrintToString(spot.text) + (spot.cut ? "+" : ".") +
                (spot.startLost ? "lost" : "") + (spot.noneHeld ? "none" : "") +
                (spot.atEnd ? "end" : "") + " line " + std::to_string(spot.line) + " at " +
                std::to_string(spot.offset) + "; ";
    }
    const judgement::Spot end = trail.endSpot();
    said += "end " + std::to_string(end.offset) + " line " + std::to_string(end.line) + "; ";
    return said + factsText(trail.facts());
}

TEST(FileTrail, LazyLinesTellWhatCountingEachBlockTells) {
    std::mt19937 random(2027);
    for (int round = 0; round < 2000; ++round) {
        Reading r;
        r.bytes.assign(random() % (10 * kBlock), 'a');
        for (char& c : r.bytes) c = "ab\n\n\r\0x "[random() % 8];
        if (round % 3 != 0 && !r.bytes.empty()) {  // a mark, often at or by a block's edge
            const std::size_t at =
                round % 3 == 1
                    ? random() % r.bytes.size()
                    : (random() % (r.bytes.size() / kBlock + 1)) * kBlock + random() % 3 - 1;
            if (at < r.bytes.size()) r.bytes[at] = 0x1A;
        }
        r.piece = round % 4 == 0 ? 1 + random() % (2 * kBlock) : 1 << 20;
        r.failAt =
            round % 7 == 3 && !r.bytes.empty() ? random() % r.bytes.size() : std::string::npos;
        r.readBlocks = 1 + random() % 5;
        r.split = random() % 2;
        r.stopAt = round % 5 == 0 ? ~std::uint64_t{0} : random() % (r.bytes.size() + 1);
        std::mt19937 same(round);
        std::uint64_t held = 0;
        const std::string eager = diagnosis(r, false, same, held);
        ASSERT_EQ(diagnosis(r, true, random, held), eager)
            << "round " << round << ": " << testing::PrintToString(r.bytes) << " stop at "
            << r.stopAt << ", pieces of " << r.piece << ", fails at " << r.failAt;
    }
}

}  // namespace
