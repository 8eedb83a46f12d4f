// SPDX-License-Identifier: MIT
// The word backwards in capitals: the line must match byte for byte.
#include <cctype>
#include <iostream>
#include <string>

int main() {
    std::string word;
    std::cin >> word;
    for (auto it = word.rbegin(); it != word.rend(); ++it)
        std::cout << static_cast<char>(std::toupper(static_cast<unsigned char>(*it)));
    std::cout << '\n';
}
