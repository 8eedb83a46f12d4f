// SPDX-License-Identifier: MIT
// The prefix sums in 32 bits: wrong once a sum passes 2^31 - 1.
#include <cstdint>
#include <iostream>

int main() {
    int n;
    std::cin >> n;
    std::uint32_t total = 0;  // wraps around as a 32-bit int would
    for (int i = 0; i < n; ++i) {
        std::int64_t a;
        std::cin >> a;
        total += static_cast<std::uint32_t>(a);
        std::cout << static_cast<std::int32_t>(total) << ' ';
    }
    std::cout << '\n';
}
