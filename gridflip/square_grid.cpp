#include "square_grid.h"

namespace gridflip {

void SquareGrid::mirrorRow(std::int32_t k) {
    for (int i = 1; i <= n; ++i) swapCells(k, i, k, 2 * n + 1 - i);
}

void SquareGrid::mirrorColumn(std::int32_t k) {
    for (int i = 1; i <= n; ++i) swapCells(i, k, 2 * n + 1 - i, k);
}

bool SquareGrid::quartersUniform() const {
    if (n <= 0) return true;
    for (int top = 0; top < 2 * n; top += n)
        for (int left = 0; left < 2 * n; left += n) {
            std::uint8_t corner = cells[top][left];
            for (int r = top; r < top + n; ++r)
                for (int c = left; c < left + n; ++c)
                    if (cells[r][c] != corner) return false;
        }
    return true;
}

}  // namespace gridflip
