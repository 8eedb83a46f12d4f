// SPDX-License-Identifier: MIT
#include "check/equal_streams.h"

#include <algorithm>
#include <bit>

namespace check {
namespace {

// The stream of a block holds at most one byte per block byte, one added
// ' ' and a vector store's overrun.
constexpr std::size_t kMostInput = IntScanner::kBlockSize;
constexpr std::size_t kStreamRoom = kMostInput + 1 + 64;
constexpr std::size_t kKeepWords = kMostInput / 64 + 1;
// Pieces grow from 64 bytes up to this, so that a stream stopped early has
// cost little more than what it skipped.
constexpr std::size_t kLargestPiece = 4096;

}  // namespace

EqualStreams::Side::Side(char m)
    : stream(std::make_unique_for_overwrite<char[]>(kStreamRoom)),
      keep(std::make_unique_for_overwrite<std::uint64_t[]>(kKeepWords)),
      marker(m) {
    static_assert(kMostInput / kLargestPiece + 7 <= kMostPieces, "room for the pieces of a block");
}

void EqualStreams::Side::start(std::string_view window) {
    in = window.data();
    size = std::min(window.size(), kMostInput);
    done = 0;
    pieceCount = 0;
    state = {};
    // The block starts between two items; an integer right at its start is
    // opened as if a blank came before it.
    opened = size > 0 && isDigit(static_cast<unsigned char>(in[0]));
    stream[0] = ' ';
    length = opened;
}

bool EqualStreams::Side::extend(const Kernels& kernels) {
    if (done == size) return false;
    // Each piece twice the one before, from 64 bytes.
    std::size_t piece = std::min(std::size_t{64} << pieceCount, kLargestPiece);
    std::size_t n = std::min(piece, size - done);
    pieces[pieceCount++] = {done, length};
    length += kernels.canonicalize(in + done, n, marker, state, stream.get() + length,
                                   keep.get() + done / 64);
    done += n;
    return true;
}

std::size_t EqualStreams::Side::source(std::size_t at) const {
    std::size_t p = pieceCount - 1;
    while (pieces[p].length > at) --p;
    // Stream bytes from the piece's start on, past the added ' '.
    std::size_t rank = at - std::max(pieces[p].length, opened);
    for (std::size_t word = pieces[p].done / 64;; ++word) {
        std::uint64_t bits = keep[word];
        auto count = static_cast<std::size_t>(std::popcount(bits));
        if (rank < count) {
            for (; rank > 0; --rank) bits &= bits - 1;
            return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        }
        rank -= count;
    }
}

EqualStreams::EqualStreams() : output_('<'), answer_('>') {}

std::uint64_t EqualStreams::skip(const Kernels& kernels, IntScanner& output, IntScanner& answer) {
    output_.start(output.window());
    answer_.start(answer.window());
    // Grow the shorter stream and compare what both now hold, up to the
    // first difference or the end of a block.
    std::size_t same = 0;
    for (;;) {
        Side& shorter = output_.length <= answer_.length ? output_ : answer_;
        if (!shorter.extend(kernels)) break;
        std::size_t both = std::min(output_.length, answer_.length);
        if (both > same) {
            same += kernels.firstDifference(output_.stream.get() + same,
                                            answer_.stream.get() + same, both - same);
            if (same < both) break;
        }
    }
    // The items before the last opening byte of the equal part are complete
    // in both files: the next one has begun.
    const char* s = output_.stream.get();
    std::size_t last = same;
    while (last > 0 && s[last - 1] != ' ' && s[last - 1] != '-') --last;
    if (last <= 1) return 0;
    --last;
    std::uint64_t pairs = kernels.countOpenings(s, last);
    output.skip(output_.source(last));
    answer.skip(answer_.source(last));
    return pairs;
}

}  // namespace check
