// SPDX-License-Identifier: MIT
// SquareGrid on each vector path against a plain grid that makes every
// exchange one at a time. The bytes pick the half side (1..100), the cells
// (four uniform quarters or any values) and a run of row and column moves;
// after each move the quarter test must agree, and at the end every cell.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "gridflip/kernels.h"
#include "gridflip/square_grid.h"

namespace {

void require(bool property) {
    if (!property) std::abort();
}

using Plain = std::vector<std::vector<std::uint8_t>>;

void mirror(Plain& grid, bool row, int k) {
    const int side = static_cast<int>(grid.size());
    for (int i = 0; i < side / 2; ++i) {
        if (row)
            std::swap(grid[k - 1][i], grid[k - 1][side - 1 - i]);
        else
            std::swap(grid[i][k - 1], grid[side - 1 - i][k - 1]);
    }
}

bool uniform(const Plain& grid) {
    const int side = static_cast<int>(grid.size()), n = side / 2;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            if (grid[r][c] != grid[r / n * n][c / n * n]) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // Mostly small squares, which the search covers fastest; now and then the
    // largest runs of quads.
    const int n =
        in.ConsumeBool() ? in.ConsumeIntegralInRange(1, 100) : in.ConsumeIntegralInRange(1, 6);
    const int side = 2 * n;
    Plain start(side, std::vector<std::uint8_t>(side));
    const bool quarters = in.ConsumeBool();
    std::uint8_t quarter[4];
    for (auto& q : quarter) q = in.ConsumeIntegralInRange<std::uint8_t>(0, 2);
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            start[r][c] =
                quarters ? quarter[(r >= n) * 2 + (c >= n)] : in.ConsumeIntegral<std::uint8_t>();
    // Each move is followed by a whole quarter test of the plain grid: fewer
    // of them on large squares keep the search quick.
    const std::size_t most = n <= 8 ? 200 : 30;
    std::vector<std::pair<bool, int>> moves;
    while (moves.size() < most && in.remaining_bytes() > 0)
        moves.emplace_back(in.ConsumeBool(), in.ConsumeIntegralInRange(1, side));

    for (cpu::Path path : gridflip::kPaths) {
        if (!cpu::supported(path)) continue;
        gridflip::pathChoice.pin(path);
        gridflip::SquareGrid grid;
        std::size_t next = 0;
        grid.fillGrid(n, [&] {  // values equal in their low 8 bits are equal
            const std::size_t at = next++;
            return start[at / side][at % side] + 256 * static_cast<int>(at % 3);
        });
        Plain plain = start;
        for (const auto& [row, k] : moves) {
            mirror(plain, row, k);
            row ? grid.mirrorRow(k) : grid.mirrorColumn(k);
            require(grid.quartersUniform() == uniform(plain));
        }
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) require(grid.cell(r + 1, c + 1) == plain[r][c]);
    }
    gridflip::pathChoice.unpin();
    return 0;
}
