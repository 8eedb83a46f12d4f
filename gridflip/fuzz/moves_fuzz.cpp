// SPDX-License-Identifier: MIT
// A test built from the fuzz bytes that a correct checker must pass: grids of
// four uniform quarters, scrambled by random moves; the contestant output
// undoes them in reverse order (every move undoes itself). The bytes also
// pick every freedom of the file formats: separators, number forms (hex,
// signs, leading zeros, values equal in their low 8 bits), ignored rest of
// lines, empty lines before count lines, Ctrl-Z and junk after the end,
// claims of -1 that the answer shares, and the size of the reads.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gridflip/kernels.h"
#include "gridflip/run.h"
#include "platform/testing/memory_io.h"

namespace {

// White space between values: any bytes 0..32, line ends included.
const std::string& blank(FuzzedDataProvider& in) {
    static const std::string choices[] = {" ",     "\t",  "\n", "\r\n", std::string(1, '\0'),
                                          "  \n ", "\x01"};
    return choices[in.ConsumeIntegralInRange<std::size_t>(0, 6)];
}

std::string lineEnd(FuzzedDataProvider& in) {
    return in.ConsumeBool() ? "\n" : "\r\n";
}

void appendHex(std::string& to, std::uint32_t value) {
    char digits[8];
    int length = 0;
    do {
        digits[length++] = "0123456789abcdef"[value % 16];
        value /= 16;
    } while (value != 0);
    while (length > 0) to += digits[--length];
}

// Appends a word that converts to `value`, in one of the forms the reader
// takes.
void appendNumber(std::string& to, FuzzedDataProvider& in, std::int32_t value) {
    const std::size_t zeros = in.ConsumeIntegralInRange<std::size_t>(0, 3);
    switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0:
            to += in.ConsumeBool() ? "$" : "0X";
            to.append(zeros, '0');
            appendHex(to, static_cast<std::uint32_t>(value));
            return;
        case 1:
            to += 'x';
            appendHex(to, static_cast<std::uint32_t>(value));
            return;
        case 2:
            if (value >= 0) to += '+';
            [[fallthrough]];
        default: {
            const std::string digits = std::to_string(value);
            if (value < 0) to += '-';
            to.append(zeros, '0');
            to.append(digits, value < 0 ? 1 : 0);
        }
    }
}

std::string number(FuzzedDataProvider& in, std::int32_t value) {
    std::string word;
    appendNumber(word, in, value);
    return word;
}

// The rest of a line that the reader ignores: a blank, then no LF or 0x1A.
std::string ignoredRest(FuzzedDataProvider& in) {
    if (!in.ConsumeBool()) return "";
    // Appended, not " " + ...: g++ 12 gives a false -Wrestrict warning on that.
    std::string rest(1, ' ');
    rest += in.ConsumeRandomLengthString(8);
    for (char& c : rest)
        if (c == '\n' || c == '\x1a') c = '#';
    return rest;
}

std::string junk(FuzzedDataProvider& in) {
    return in.ConsumeRandomLengthString(16);
}

struct Move {
    bool row;
    int index;  // 1..2N
};

void applyMove(std::vector<std::vector<int>>& grid, const Move& move) {
    const int side = static_cast<int>(grid.size());
    for (int i = 0; i < side / 2; ++i) {
        int a = i, b = side - 1 - i, k = move.index - 1;
        if (move.row)
            std::swap(grid[k][a], grid[k][b]);
        else
            std::swap(grid[a][k], grid[b][k]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::int32_t maxScore = in.ConsumeIntegral<std::int32_t>();
    const int squares = in.ConsumeIntegralInRange(0, 4);
    std::string input = number(in, squares) + blank(in);
    std::string output, answer;

    bool hadBig = false;
    for (int k = 0; k < squares; ++k) {
        // Larger grids are slow to build and read, so at most one per test:
        // the word-wise row mirror needs rows of 16 cells and more. (The core
        // target and the unit tests take the store to N = 100.)
        const bool big = !hadBig && in.ConsumeIntegralInRange(0, 15) == 15;
        hadBig = hadBig || big;
        const int n = big ? in.ConsumeIntegralInRange(5, 30) : in.ConsumeIntegralInRange(1, 4);
        const int side = 2 * n;
        int quarter[4];
        for (int& q : quarter) q = in.ConsumeIntegral<std::uint8_t>();
        std::vector<std::vector<int>> grid(side, std::vector<int>(side));
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) grid[r][c] = quarter[(r >= n) * 2 + (c >= n)];

        const bool claim = in.ConsumeIntegralInRange(0, 7) == 0;
        std::vector<Move> moves(claim ? 0 : in.ConsumeIntegralInRange(0, 40));
        for (Move& move : moves) {
            move.row = in.ConsumeBool();
            move.index = in.ConsumeIntegralInRange(1, side);
            applyMove(grid, move);
        }
        if (claim)  // claimed impossible, and the answer agrees: no test at all
            for (auto& row : grid)
                for (int& cell : row) cell = in.ConsumeIntegral<std::uint8_t>();

        input += number(in, n) + blank(in);
        for (const auto& row : grid)
            for (int cell : row) {
                // Equal in the low 8 bits is equal.
                appendNumber(input, in, cell + 256 * in.ConsumeIntegralInRange(-4, 4));
                input += blank(in);
            }

        if (in.ConsumeBool()) output += in.ConsumeBool() ? "\r\n" : " \t\n";
        const std::int32_t count = claim ? -1 : static_cast<std::int32_t>(moves.size());
        output += number(in, count) + ignoredRest(in) + lineEnd(in);
        for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
            output += move->row ? '+' : '-';
            if (in.ConsumeIntegralInRange(0, 7) == 0) output += in.ConsumeBool() ? " " : "\n";
            output += number(in, move->index) + ignoredRest(in) + lineEnd(in);
        }
        const std::int32_t answerValue = claim ? -1 : in.ConsumeIntegral<std::int32_t>();
        answer += number(in, answerValue) + ignoredRest(in) + lineEnd(in);
    }
    if (in.ConsumeBool()) output.append(1, '\x1a').append(junk(in));
    input += junk(in);
    answer += junk(in);

    // Short reads make block boundaries fall everywhere; on large files they
    // would only slow the search down.
    const bool shortReads = in.ConsumeBool() && input.size() + output.size() < 4096;
    const std::size_t chunk = shortReads ? in.ConsumeIntegralInRange<std::size_t>(1, 9) : 1 << 16;
    std::string score = std::to_string(maxScore);
    if (score.size() < 2) score = " " + score;
    // The same pass on every vector path of the grid.
    for (cpu::Path path : gridflip::kPaths) {
        if (!cpu::supported(path)) continue;
        gridflip::pathChoice.pin(path);
        testio::MemoryIo io;
        io.chunk = chunk;
        io.files = {{"in", input}, {"out", output}, {"ans", answer}};
        const int status = gridflip::run({std::to_string(maxScore), "in", "out", "ans"}, io);
        if (status != 0 || io.out != score + " - OK\r\n") std::abort();
    }
    gridflip::pathChoice.unpin();
    return 0;
}
