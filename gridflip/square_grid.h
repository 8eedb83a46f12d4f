// The grid of one square: a fixed 200 x 200 store of 8-bit cells, of which a
// square of half side N uses the top-left 2N x 2N. Rows and columns are
// numbered from 1, as the moves name them.
#pragma once

#include <cstdint>

namespace gridflip {

class SquareGrid {
  public:
    static constexpr int maxHalfSide = 100;
    static constexpr int storeSide = 2 * maxHalfSide;

    std::int32_t n = 0;
    std::uint8_t cells[storeSide][storeSide] = {};

    // Sets n to `halfSide` (at most maxHalfSide) and, for a half side of 1 or
    // more, stores the low 8 bits of the next (2N)^2 values of `next()` row
    // by row.
    template <typename Source>
    void fillGrid(std::int32_t halfSide, Source&& next) {
        n = halfSide;
        if (halfSide <= 0) return;  // 2 * n could overflow for the lowest values
        for (int r = 0; r < 2 * halfSide; ++r)
            for (int c = 0; c < 2 * halfSide; ++c) cells[r][c] = static_cast<std::uint8_t>(next());
    }

    std::uint8_t cell(int row, int column) const { return cells[row - 1][column - 1]; }

    // Reverse row k (sign +) or column k (sign -), 1 <= k <= 2N; swapCells
    // shows the exchanges they make.
    void mirrorRow(std::int32_t k);
    void mirrorColumn(std::int32_t k);

    // True when every cell of each quarter equals that quarter's top-left
    // cell; true for N of 0 or below.
    bool quartersUniform() const;

    void swapCells(int row1, int column1, int row2, int column2) {
        std::uint8_t held = cells[row1 - 1][column1 - 1];
        cells[row1 - 1][column1 - 1] = cells[row2 - 1][column2 - 1];
        cells[row2 - 1][column2 - 1] = held;
    }
};

}  // namespace gridflip
