// SPDX-License-Identifier: MIT
#include "gridflip/square_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

#include "cpu/tests/path_name.h"
#include "gridflip/kernels.h"

namespace {

using gridflip::SquareGrid;

// Every case runs on each vector path this CPU has: a grid takes the path
// pinned when it is made.
class SquareGridOnPath : public testing::TestWithParam<cpu::Path> {
  protected:
    // The pin must be in place before the test body constructs its SquareGrid. GTEST_SKIP returns
    // from here at once, so a path this CPU lacks is not pinned, and the body does not run.
    void SetUp() override {
        if (!cpu::supported(GetParam())) GTEST_SKIP() << "not on this CPU";
        gridflip::pathChoice.pin(GetParam());
    }
    // pathChoice outlives the test, so a pin left behind would reach the tests that follow. This
    // runs after a skipped SetUp as well, so unpin also gets called with no pin made.
    void TearDown() override { gridflip::pathChoice.unpin(); }
};

// Every entry of kPaths gets its own instance, so a path the CPU lacks is reported as skipped
// instead of going unmentioned.
INSTANTIATE_TEST_SUITE_P(Paths, SquareGridOnPath, testing::ValuesIn(gridflip::kPaths),
                         cpu::testName);

// Hands the values over row by row and checks how many were taken: 4 * n * n, or none for n of 0
// or below. `next` counts values, not calls: once the list is used up the grid gets 0 and `next`
// stands still, so a list that is too short fails the check.
void fill(SquareGrid& grid, std::int32_t n, const std::vector<std::int32_t>& values) {
    std::size_t next = 0;
    grid.fillGrid(n, [&] { return next < values.size() ? values[next++] : 0; });
    // The product is formed for positive n only; it would overflow for the INT32_MIN that one test
    // passes.
    EXPECT_EQ(next, n > 0 ? std::size_t(4 * n * n) : 0) << "values taken";
}

// Lists the cells in the order in which fill() gives them, so the result compares directly with a
// list of values. Rows and columns of cell() count from 1.
std::vector<int> rows(const SquareGrid& grid) {
    std::vector<int> cells;
    for (int r = 1; r <= 2 * grid.n; ++r)
        for (int c = 1; c <= 2 * grid.n; ++c) cells.push_back(grid.cell(r, c));
    return cells;
}

TEST_P(SquareGridOnPath, MirrorReversesOneRowOrColumn) {
    SquareGrid grid;
    fill(grid, 1, {1, 2, 3, 4});
    grid.mirrorRow(1);
    EXPECT_EQ(rows(grid), (std::vector<int>{2, 1, 3, 4}));

    fill(grid, 1, {1, 2, 3, 4});
    grid.mirrorColumn(1);
    EXPECT_EQ(rows(grid), (std::vector<int>{3, 2, 1, 4}));

    fill(grid, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // Row 1 becomes 4 3 2 1, so column 2 then reads 3 6 10 14 and turns into 14 10 6 3. The two
    // moves share a cell, so their order matters: the other way round, 2 and not 3 would end up in
    // row 4.
    grid.mirrorRow(1);
    grid.mirrorColumn(2);
    EXPECT_EQ(rows(grid),
              (std::vector<int>{4, 14, 2, 1, 5, 10, 7, 8, 9, 6, 11, 12, 13, 3, 15, 16}));
}

TEST_P(SquareGridOnPath, EveryMirrorTwiceRestores) {
    SquareGrid grid;
    std::vector<std::int32_t> values;
    for (int v = 0; v < 36; ++v) values.push_back(v);
    fill(grid, 3, values);
    const std::vector<int> start = rows(grid);
    for (int k = 1; k <= 6; ++k) {
        grid.mirrorRow(k);
        // All 36 values differ, so each mirror must change the grid. Without this check a mirror
        // that does nothing would pass.
        EXPECT_NE(rows(grid), start);
        grid.mirrorRow(k);
        EXPECT_EQ(rows(grid), start) << "row " << k;
        grid.mirrorColumn(k);
        EXPECT_NE(rows(grid), start);
        grid.mirrorColumn(k);
        EXPECT_EQ(rows(grid), start) << "column " << k;
    }
}

TEST_P(SquareGridOnPath, MirrorsMatchTheCellByCellExchanges) {
    // Every half side, so that each row length meets the word-wise reversal
    // with every remainder.
    SquareGrid grid;
    for (std::int32_t n = 1; n <= 100; ++n) {
        const int side = 2 * n;
        std::vector<std::int32_t> values;
        // The third of v keeps the low 8 bits from repeating every 256 cells, as 7 * v alone
        // would.
        for (int v = 0; v < side * side; ++v) values.push_back(v * 7 + v / 3);
        fill(grid, n, values);
        // 37 * n is 18 whole sides plus n, so k is n + 1, the first row of the lower half, and the
        // column mirrored below is n, the last of the left half. For n = 5: 185 % 10 = 5, hence
        // row 6 and column 5.
        const int k = 1 + (n * 37) % side;
        grid.mirrorRow(k);
        grid.mirrorColumn(side + 1 - k);
        for (int r = 1; r <= side; ++r)
            for (int c = 1; c <= side; ++c) {
                // Where the value now at (r, c) stood before the two moves.
                int r0 = r, c0 = c;
                // The moves are undone last first: the column mirror gives r0, and the row test
                // must then use r0, not r. For n = 1, with row 2 and column 1 mirrored, cell (1,
                // 1) leads to row 2 and from there to column 2.
                if (c == side + 1 - k) r0 = side + 1 - r;
                if (r0 == k) c0 = side + 1 - c0;
                ASSERT_EQ(grid.cell(r, c), std::uint8_t(values[(r0 - 1) * side + c0 - 1]))
                    << "n " << n << " cell " << r << "," << c;
            }
    }
}

// Random moves of both kinds on four uniform quarters, then the same moves
// undone in reverse order, on many half sides; after each move every cell and
// the quarter test against a grid that makes the exchanges one by one. The
// quarters' values are 0 or 1, so that some moves keep them uniform.
TEST_P(SquareGridOnPath, RandomMovesMatchAPlainGrid) {
    std::mt19937 random(7);
    SquareGrid grid;
    // Half sides 1 to 20 one by one, then in steps of 9 from 29 to 92.
    for (std::int32_t n = 1; n <= 100; n += n < 20 ? 1 : 9) {
        const int side = 2 * n;
        const int quarter[4] = {int(random() % 2), int(random() % 2), int(random() % 2),
                                int(random() % 2)};
        std::vector<std::vector<int>> plain(side, std::vector<int>(side));
        std::vector<std::int32_t> values;
        // Both grids get the same cells in one pass. The index numbers the quarters 0 to 3: upper
        // left, upper right, lower left, lower right.
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c)
                values.push_back(plain[r][c] = quarter[(r >= n) * 2 + (c >= n)]);
        fill(grid, n, values);
        std::vector<std::pair<bool, int>> moves;
        for (int i = 0; i < 40; ++i) moves.emplace_back(random() % 2 == 0, 1 + random() % side);
        // A mirror undoes itself, but a row and a column move that cross do not commute, so the
        // way back has to take the 40 moves in reverse.
        for (int i = 39; i >= 0; --i) moves.push_back(moves[i]);
        for (std::size_t m = 0; m < moves.size(); ++m) {
            const auto [row, k] = moves[m];
            // Half the side is enough; going on to the full side would swap every pair back.
            for (int i = 0; i < n; ++i) {
                if (row)
                    std::swap(plain[k - 1][i], plain[k - 1][side - 1 - i]);
                else
                    std::swap(plain[i][k - 1], plain[side - 1 - i][k - 1]);
            }
            row ? grid.mirrorRow(k) : grid.mirrorColumn(k);
            bool uniform = true;
            for (int r = 0; r < side; ++r)
                for (int c = 0; c < side; ++c) {
                    ASSERT_EQ(grid.cell(r + 1, c + 1), plain[r][c])
                        << "n " << n << " move " << m << " cell " << r + 1 << "," << c + 1;
                    // r / n * n rounds down to 0 or n, which gives the first cell of the quarter:
                    // for n = 3, row 4 is compared with row 3.
                    uniform = uniform && plain[r][c] == plain[r / n * n][c / n * n];
                }
            ASSERT_EQ(grid.quartersUniform(), uniform) << "n " << n << " move " << m;
        }
        EXPECT_TRUE(grid.quartersUniform()) << "n " << n << ": every move undone";
    }
}

TEST_P(SquareGridOnPath, CellsKeepTheLow8Bits) {
    SquareGrid grid;
    // Values wrap modulo 256, so -255 becomes 1; clamping to 0 to 255 would give 255, 0, 0, 255.
    fill(grid, 1, {257, -1, -255, 256});
    EXPECT_EQ(rows(grid), (std::vector<int>{1, 255, 1, 0}));
    fill(grid, 1, {INT32_MIN, INT32_MAX, 0, 0});
    EXPECT_EQ(rows(grid), (std::vector<int>{0, 255, 0, 0}));
}

TEST_P(SquareGridOnPath, QuarterTest) {
    const std::vector<std::int32_t> quarters = {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4};
    SquareGrid grid;
    fill(grid, 2, quarters);
    EXPECT_TRUE(grid.quartersUniform());
    fill(grid, 2, std::vector<std::int32_t>(16, 9));
    EXPECT_TRUE(grid.quartersUniform());
    fill(grid, 2, {1, 257, 2, -254, -255, 1, 2, 2, 3, 3, -1, 255, 3, 3, 255, 255});
    EXPECT_TRUE(grid.quartersUniform()) << "values equal in their low 8 bits";

    // One differing cell fails, in every quarter and at every place in it,
    // the corner cell included.
    for (std::size_t i = 0; i < quarters.size(); ++i) {
        std::vector<std::int32_t> values = quarters;
        // 7 occurs in no quarter, so the changed cell differs from the other three around it.
        values[i] = 7;
        fill(grid, 2, values);
        EXPECT_FALSE(grid.quartersUniform()) << "cell " << i;
    }
}

TEST_P(SquareGridOnPath, EveryOneCellQuarterPasses) {
    SquareGrid grid;
    fill(grid, 1, {1, 2, 3, 4});
    EXPECT_TRUE(grid.quartersUniform());
}

TEST_P(SquareGridOnPath, SmallerSquareIgnoresWhatALargerOneLeft) {
    SquareGrid grid;
    std::vector<std::int32_t> values;
    for (int v = 0; v < 36; ++v) values.push_back(v);
    fill(grid, 3, values);
    fill(grid, 1, {5, 6, 7, 8});
    EXPECT_EQ(rows(grid), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_TRUE(grid.quartersUniform());
    // The row must turn about the middle of the new side 2, not of the earlier side 6.
    grid.mirrorRow(2);
    EXPECT_EQ(rows(grid), (std::vector<int>{5, 6, 8, 7}));
}

TEST_P(SquareGridOnPath, HalfSideZeroOrBelowHasNoCells) {
    SquareGrid grid;
    for (std::int32_t n : {0, -1, INT32_MIN}) {
        fill(grid, n, {1, 2, 3});
        // The half side is kept as given, not raised to 0.
        EXPECT_EQ(grid.n, n);
        EXPECT_TRUE(grid.quartersUniform());
    }
}

// The grid refuses what would reach outside its store or its square, so a
// caller's missing range test cannot corrupt memory.
TEST_P(SquareGridOnPath, GuardsItsContract) {
    SquareGrid grid;
    // 100 is the largest half side. INT32_MAX would overflow in a product such as 2 * n, so n
    // itself has to be tested first.
    EXPECT_THROW(grid.fillGrid(101, [] { return 0; }), std::out_of_range);
    EXPECT_THROW(grid.fillGrid(INT32_MAX, [] { return 0; }), std::out_of_range);
    fill(grid, 2, std::vector<std::int32_t>(16, 1));
    // The side is 4, so 0 and 5 lie just outside the valid 1 to 4.
    for (std::int32_t k : {0, 5, -1, INT32_MIN, INT32_MAX}) {
        EXPECT_THROW(grid.mirrorRow(k), std::out_of_range) << k;
        EXPECT_THROW(grid.mirrorColumn(k), std::out_of_range) << k;
    }
    EXPECT_TRUE(grid.quartersUniform());
    // With no rows at all, even index 1 is out of range.
    fill(grid, 0, {});
    EXPECT_THROW(grid.mirrorRow(1), std::out_of_range);
    EXPECT_THROW(grid.mirrorColumn(1), std::out_of_range);
}

TEST_P(SquareGridOnPath, LargestSquareUsesTheWholeStore) {
    SquareGrid grid;
    std::vector<std::int32_t> values(200 * 200, 1);
    // The 2 starts in the last cell, (200, 200). The row mirror takes it to (200, 1) and the
    // column mirror to (1, 1), so it visits three corners of the store.
    values.back() = 2;
    fill(grid, 100, values);
    EXPECT_FALSE(grid.quartersUniform());
    grid.mirrorRow(200);
    grid.mirrorColumn(1);
    EXPECT_EQ(grid.cell(1, 1), 2);
    EXPECT_EQ(grid.cell(200, 200), 1);
}

}  // namespace
