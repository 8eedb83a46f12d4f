// SPDX-License-Identifier: MIT
// Breadth-first search over the grids that row and column reversals reach,
// for 2N x 2N grids with N <= 2: prints a shortest list of moves that makes
// each N x N quarter hold one digit, or -1 when none does. A grid of at most
// 16 digits packs into 64 bits, four bits a cell.
#include <cstdint>
#include <iostream>
#include <queue>
#include <unordered_map>
#include <utility>
#include <vector>

using Grid = std::uint64_t;

int side;

int at(Grid g, int r, int c) {
    return static_cast<int>(g >> (4 * (r * side + c)) & 15);
}

Grid with(Grid g, int r, int c, int v) {
    const int shift = 4 * (r * side + c);
    return (g & ~(Grid{15} << shift)) | (Grid(v) << shift);
}

bool quartersUniform(Grid g) {
    const int n = side / 2;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            if (at(g, r, c) != at(g, r / n * n, c / n * n)) return false;
    return true;
}

// Move m < side reverses row m + 1, else column m - side + 1.
Grid moved(Grid g, int m) {
    Grid out = g;
    for (int i = 0; i < side; ++i) {
        if (m < side)
            out = with(out, m, i, at(g, m, side - 1 - i));
        else
            out = with(out, i, m - side, at(g, side - 1 - i, m - side));
    }
    return out;
}

int main() {
    int t;
    std::cin >> t;
    while (t-- > 0) {
        int n;
        std::cin >> n;
        side = 2 * n;
        Grid start = 0;
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) {
                int v;
                std::cin >> v;
                start = with(start, r, c, v);
            }
        std::unordered_map<Grid, std::pair<Grid, int>> from;  // grid: previous grid, move
        std::queue<Grid> queue;
        from[start] = {start, -1};
        queue.push(start);
        bool found = false;
        Grid end = start;
        while (!queue.empty()) {
            const Grid g = queue.front();
            queue.pop();
            if (quartersUniform(g)) {
                found = true;
                end = g;
                break;
            }
            for (int m = 0; m < 2 * side; ++m) {
                const Grid next = moved(g, m);
                if (from.emplace(next, std::pair{g, m}).second) queue.push(next);
            }
        }
        if (!found) {
            std::cout << -1 << '\n';
            continue;
        }
        std::vector<int> moves;
        for (Grid g = end; from[g].second >= 0; g = from[g].first) moves.push_back(from[g].second);
        std::cout << moves.size() << '\n';
        for (auto it = moves.rbegin(); it != moves.rend(); ++it)
            std::cout << (*it < side ? '+' : '-') << (*it < side ? *it + 1 : *it - side + 1)
                      << '\n';
    }
}
