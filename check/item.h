// SPDX-License-Identifier: MIT
// What check reads: the byte classes of the C "%d" conversion, and where an
// item ends. Every reader, kernel and diagnosis of check takes them from here.
#pragma once

#include <cstdint>

namespace check {

// White space as isspace() in the C locale: ' ' and '\t' to '\r'.
inline bool isBlank(unsigned char c) {
    // One bit per blank below 64. Branch-free, since blanks and line ends
    // alternate with no pattern a predictor could learn.
    constexpr std::uint64_t kBlanks = (std::uint64_t{1} << ' ') | (std::uint64_t{0x1F} << '\t');
    return (c < 64) & static_cast<bool>((kBlanks >> (c & 63)) & 1);
}
inline bool isDigit(unsigned char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}
inline bool isSign(unsigned char c) {
    return c == '+' || c == '-';
}

// An item is what "%d" takes from its first byte: a sign, then the digits
// after it, ending at the first byte that is no digit; where no digit
// follows (the item is no integer), the bytes up to the next white space.
// So `12.5` is `12`, then `.5`; `12x` is `12`, then `x`; `2+4` is `2`,
// then `+4`. For the diagnosis (judgement::FileTrail::itemAt).
class ItemEnd {
  public:
    static constexpr bool kLine = false;
    bool stops(unsigned char c) {
        switch (state_) {
            case State::first:
                state_ = isDigit(c) ? State::digits : isSign(c) ? State::sign : State::word;
                return false;
            case State::sign:
                if (isDigit(c)) {
                    state_ = State::digits;
                    return false;
                }
                state_ = State::word;
                return isBlank(c);
            case State::digits:
                return !isDigit(c);
            case State::word:
                return isBlank(c);
        }
        return true;
    }

  private:
    enum class State { first, sign, digits, word } state_ = State::first;
};

}  // namespace check
