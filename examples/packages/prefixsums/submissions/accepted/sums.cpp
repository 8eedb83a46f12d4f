// SPDX-License-Identifier: MIT
// The prefix sums in 64 bits, one per line.
#include <cstdint>
#include <iostream>

int main() {
    int n;
    std::cin >> n;
    std::int64_t total = 0;
    for (int i = 0; i < n; ++i) {
        std::int64_t a;
        std::cin >> a;
        total += a;
        std::cout << total << '\n';
    }
}
