// SPDX-License-Identifier: MIT
// The grid of one square of half side N: 2N x 2N 8-bit cells, rows and
// columns numbered from 1 as the moves name them. A move only ever exchanges
// cells among the four places mirrored across the two centre lines, (r, c),
// (r, 2N+1-c), (2N+1-r, c) and (2N+1-r, 2N+1-c), so the store keeps those
// four together in one quad (a 4-byte word), and the quads of the top-left
// quarter's rows lie in the order of that quarter: a row move then walks one
// contiguous run of quads, one vector at a time.
//
// Column moves are not applied at once: a column only carries a pending
// reversal flag, and the true grid is the stored one with the flagged columns
// reversed. A row move then exchanges, in each quad, the two stored places
// that the row's two cells come from under those flags; its shuffle control
// for each quad is kept up to date as the flags change, so a column move is a
// few stores and a row move one shuffle of its run of quads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "gridflip/kernels.h"

namespace gridflip {

class SquareGrid {
  public:
    static constexpr int kMaxHalfSide = 100;

    std::int32_t n = 0;

    SquareGrid();

    // Sets n to `halfSide` and, for a half side of 1 or more, stores the low 8
    // bits of the next (2N)^2 values of `next()` row by row. A half side above
    // kMaxHalfSide would overrun the store: std::out_of_range.
    template <typename Source>
    void fillGrid(std::int32_t halfSide, Source&& next);

    // The cell at row `row`, column `column` (1..2N).
    std::uint8_t cell(int row, int column) const;

    // Reverse row k (sign +) or column k (sign -). A k outside 1..2N would
    // reach outside the square: std::out_of_range.
    void mirrorRow(std::int32_t k);
    void mirrorColumn(std::int32_t k);

    // True when every cell of each quarter equals that quarter's top-left
    // cell; true for N of 0 or below.
    bool quartersUniform() const;
    // The first quarter (0 top left, 1 top right, 2 bottom left, 3 bottom
    // right) that is not uniform, or -1.
    int firstMixedQuarter() const;

  private:
    // Quad (i, j), 0 <= i, j < N, holds at byte 0 the cell (i, j) (counted
    // from 0), at 1 its mirror (i, 2N-1-j), at 2 (2N-1-i, j), at 3
    // (2N-1-i, 2N-1-j). A run of quads is padded to whole vectors.
    static constexpr std::size_t kRunBytes = 448;  // 112 quads, 7 x 64 bytes
    static_assert(kRunBytes >= 4 * kMaxHalfSide && kRunBytes % kShuffleGranule == 0);
    // The bytes of a run that a square of half side n uses: its quads, padded
    // to whole vectors.
    static std::size_t usedBytes(std::int32_t n) {
        return (4 * static_cast<std::size_t>(n) + kShuffleGranule - 1) / kShuffleGranule *
               kShuffleGranule;
    }

    void requireLine(std::int32_t k) const {
        if (k < 1 || k > 2 * n) throw std::out_of_range("SquareGrid: no such row or column");
    }
    // Clears the flags and sets the shuffles of the quads a square uses.
    void clearFlags();
    void setControl(int j, unsigned flags);

    alignas(64) std::uint8_t quads_[kMaxHalfSide][kRunBytes];
    // Only the part a square uses is ever set or read (rows 0..N-1, bytes
    // 0..usedBytes(N)-1): a small square touches a page, not the store.
    // For a row of the top half [0] or of the bottom half [1]: the shuffle
    // that makes its move, quad by quad; identity past the N-th quad.
    alignas(64) std::uint8_t control_[2][kRunBytes];
    // Per quad column j: bit 0 set while column j has a pending reversal, bit
    // 1 while its mirror 2N-1-j has.
    std::uint8_t flags_[kMaxHalfSide];
    cpu::LazyKernels<Kernels, kernels> kernels_{pathChoice};
};

template <typename Source>
void SquareGrid::fillGrid(std::int32_t halfSide, Source&& next) {
    if (halfSide > kMaxHalfSide) throw std::out_of_range("SquareGrid: half side above 100");
    n = halfSide;
    clearFlags();
    if (halfSide <= 0) return;  // 2 * n could overflow for the lowest values
    const int side = 2 * halfSide;
    // The padding after the quads goes through the row shuffles unchanged.
    const std::size_t quadBytes = 4 * static_cast<std::size_t>(halfSide);
    for (int i = 0; i < halfSide; ++i)
        std::memset(quads_[i] + quadBytes, 0, usedBytes(halfSide) - quadBytes);
    for (int r = 0; r < side; ++r) {
        const bool bottom = r >= halfSide;
        std::uint8_t* run = quads_[bottom ? side - 1 - r : r] + (bottom ? 2 : 0);
        for (int c = 0; c < halfSide; ++c) run[4 * c] = static_cast<std::uint8_t>(next());
        for (int c = halfSide - 1; c >= 0; --c) run[4 * c + 1] = static_cast<std::uint8_t>(next());
    }
}

}  // namespace gridflip
