// SPDX-License-Identifier: MIT
// Input validator: exit 42 when standard input is a valid test, 43 otherwise.
//   n (1 <= n <= 10^5) on the first line, then n integers a_i with
//   |a_i| <= 10^9 on the second, separated by single spaces; each line ends
//   in "\n".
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

// An integer in lo..hi, no leading zeros, no "-0", then the byte `end`.
long long number(long long lo, long long hi, char end) {
    const bool negative = pos < text.size() && text[pos] == '-';
    if (negative) ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    const std::size_t digits = pos - start;
    if (digits == 0 || digits > 10 || (text[start] == '0' && (digits > 1 || negative))) reject();
    long long value = std::stoll(text.substr(start, digits));
    if (negative) value = -value;
    if (value < lo || value > hi || pos >= text.size() || text[pos] != end) reject();
    ++pos;
    return value;
}

}  // namespace

int main() {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
    const long long n = number(1, 100000, '\n');
    for (long long i = 0; i < n; ++i) number(-1000000000, 1000000000, i + 1 < n ? ' ' : '\n');
    return pos == text.size() ? 42 : 43;
}
