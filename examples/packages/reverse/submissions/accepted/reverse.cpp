// SPDX-License-Identifier: MIT
// The word backwards on the first line.
#include <algorithm>
#include <iostream>
#include <string>

int main() {
    std::string word;
    std::cin >> word;
    std::reverse(word.begin(), word.end());
    std::cout << word << '\n';
}
