// SPDX-License-Identifier: MIT
// Input validator: exit 42 when standard input is a valid test, 43 otherwise.
//   T (1 <= T <= 10), then per square N (1 <= N <= 2) and 2N lines of 2N
//   values 0..9 separated by single spaces; every line ends in "\n".
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

namespace {

std::string text;
std::size_t pos = 0;

[[noreturn]] void reject() {
    std::exit(43);
}

// A number in lo..hi without leading zeros, then the byte `end`.
long number(long lo, long hi, char end) {
    std::size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    if (pos == start || pos - start > 9 || (text[start] == '0' && pos - start > 1)) reject();
    long value = std::stol(text.substr(start, pos - start));
    if (value < lo || value > hi || pos >= text.size() || text[pos] != end) reject();
    ++pos;
    return value;
}

}  // namespace

int main() {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
    const long t = number(1, 10, '\n');
    for (long k = 0; k < t; ++k) {
        const long side = 2 * number(1, 2, '\n');
        for (long r = 0; r < side; ++r)
            for (long c = 0; c < side; ++c) number(0, 9, c + 1 < side ? ' ' : '\n');
    }
    return pos == text.size() ? 42 : 43;
}
