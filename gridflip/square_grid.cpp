// SPDX-License-Identifier: MIT
#include "gridflip/square_grid.h"

#include <cstring>

namespace gridflip {
namespace {

// The stored byte (0..3) of a quad that holds the true cell at `place`
// (0..3, as the quad's layout) under its column flags: a pending reversal of
// the left column exchanges places 0 and 2, of the right column 1 and 3.
constexpr int storedPlace(int place, unsigned flags) {
    return flags >> (place % 2) & 1 ? place ^ 2 : place;
}

// A row move exchanges, in every quad of its run, the stored places of the
// row's left and right cells (true places 0 and 1 for a top row, 2 and 3 for
// a bottom one). Here that shuffle for a quad at the start of a lane, as a
// little-endian word, for a top [0] and a bottom [1] row under each value of
// the flags.
struct QuadControls {
    std::uint32_t words[4][2];
};

constexpr QuadControls quadControls() {
    QuadControls controls{};
    for (unsigned flags = 0; flags < 4; ++flags)
        for (int half = 0; half < 2; ++half) {
            int from[4] = {0, 1, 2, 3};
            const int left = storedPlace(2 * half, flags), right = storedPlace(2 * half + 1, flags);
            from[left] = right;
            from[right] = left;
            std::uint32_t word = 0;
            for (int place = 3; place >= 0; --place)
                word = word << 8 | static_cast<unsigned>(from[place]);
            controls.words[flags][half] = word;
        }
    return controls;
}

constexpr QuadControls kQuadControls = quadControls();

// Moves come in random order, so the half a line lies in is worked out
// without a branch: a mispredicted one costs about as much as the move.

// For line c (0..2N-1): 1 when it lies in the bottom or right half, else 0.
int mirrorHalf(int c, int n) {
    return (n - 1 - c) >> 31 & 1;
}

// Line c's index among the first N: c itself, or its mirror 2N-1-c.
int quadIndex(int c, int n, int half) {
    return c + half * (2 * n - 1 - 2 * c);
}

}  // namespace

SquareGrid::SquareGrid() = default;

// Past the N-th quad the shuffles stay the identity, so that a row move may
// run over whole vectors.
void SquareGrid::clearFlags() {
    if (n <= 0) return;
    std::memset(flags_, 0, static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < usedBytes(n); ++i)
        control_[0][i] = control_[1][i] = static_cast<std::uint8_t>(i % 16);
    for (int j = 0; j < n; ++j) setControl(j, 0);
}

// The row shuffles of quad column j under `flags`.
void SquareGrid::setControl(int j, unsigned flags) {
    const std::uint32_t lane = 0x01010101u * static_cast<std::uint32_t>(4 * j % 16);
    for (int half = 0; half < 2; ++half) {
        const std::uint32_t word = kQuadControls.words[flags][half] + lane;
        std::memcpy(control_[half] + 4 * j, &word, 4);
    }
}

std::uint8_t SquareGrid::cell(int row, int column) const {
    const int r = row - 1, c = column - 1;
    const int bottom = mirrorHalf(r, n), right = mirrorHalf(c, n);
    const int j = quadIndex(c, n, right);
    return quads_[quadIndex(r, n, bottom)][4 * j + storedPlace(2 * bottom + right, flags_[j])];
}

void SquareGrid::mirrorRow(std::int32_t k) {
    requireLine(k);
    const int r = k - 1, half = mirrorHalf(r, n);
    const std::size_t used = usedBytes(n);
    kernels_.take(used).shuffleLanes(quads_[quadIndex(r, n, half)], control_[half], used);
}

void SquareGrid::mirrorColumn(std::int32_t k) {
    requireLine(k);
    const int c = k - 1, half = mirrorHalf(c, n), j = quadIndex(c, n, half);
    const unsigned flags = flags_[j] ^ (1u + static_cast<unsigned>(half));
    flags_[j] = static_cast<std::uint8_t>(flags);
    setControl(j, flags);
}

// Each quarter is uniform when every true cell of it equals the one in quad
// (0, 0); with the flags, quad (i, j) must then hold quad (0, 0)'s true
// cells at the places its own flags store them.
bool SquareGrid::quartersUniform() const {
    if (n <= 0) return true;
    std::uint8_t corner[4];
    for (int place = 0; place < 4; ++place)
        corner[place] = quads_[0][storedPlace(place, flags_[0])];
    for (int j = 0; j < n; ++j) {
        std::uint8_t expected[4];
        for (int place = 0; place < 4; ++place)
            expected[storedPlace(place, flags_[j])] = corner[place];
        for (int i = 0; i < n; ++i)
            if (std::memcmp(&quads_[i][4 * j], expected, 4) != 0) return false;
    }
    return true;
}

// Only after quartersUniform() has said false: for the jury, not the verdict,
// so it reads cell by cell.
int SquareGrid::firstMixedQuarter() const {
    if (n <= 0) return -1;
    int quarter = 0;
    for (int top = 1; top <= 2 * n; top += n)
        for (int left = 1; left <= 2 * n; left += n, ++quarter) {
            const std::uint8_t corner = cell(top, left);
            for (int r = top; r < top + n; ++r)
                for (int c = left; c < left + n; ++c)
                    if (cell(r, c) != corner) return quarter;
        }
    return -1;
}

}  // namespace gridflip
