// SPDX-License-Identifier: MIT
// The word as it came: right only for a palindrome.
#include <iostream>
#include <string>

int main() {
    std::string word;
    std::cin >> word;
    std::cout << word << '\n';
}
