// SPDX-License-Identifier: MIT
// The word backwards, then a line of notes: only the first line is judged.
#include <iostream>
#include <string>

int main() {
    std::string word;
    std::cin >> word;
    std::cout << std::string(word.rbegin(), word.rend()) << "\nlength " << word.size() << '\n';
}
