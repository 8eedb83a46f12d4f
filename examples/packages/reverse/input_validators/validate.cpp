// SPDX-License-Identifier: MIT
// Input validator: exit 42 when standard input is a valid test, 43 otherwise.
//   One line of 1 to 100 lowercase Latin letters, ended by "\n".
#include <iostream>
#include <iterator>
#include <string>

int main() {
    const std::string text(std::istreambuf_iterator<char>(std::cin), {});
    if (text.size() < 2 || text.size() > 101 || text.back() != '\n') return 43;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] < 'a' || text[i] > 'z') return 43;
    return 42;
}
