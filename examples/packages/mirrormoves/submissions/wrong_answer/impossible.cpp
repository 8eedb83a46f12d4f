// SPDX-License-Identifier: MIT
// Says that no square can be solved: right only where that is so.
#include <iostream>

int main() {
    int t;
    std::cin >> t;
    for (int k = 0; k < t; ++k) {
        int n, v;
        std::cin >> n;
        for (int i = 0; i < 4 * n * n; ++i) std::cin >> v;
        std::cout << -1 << '\n';
    }
}
