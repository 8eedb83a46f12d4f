// SPDX-License-Identifier: MIT
// A straightforward model of the checker for the fuzz targets to hold the
// real one against: the whole file in a string, one byte at a time, integers
// kept as strings, no blocks and no shortcuts.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "check/judge.h"

namespace reference {

enum class Kind { integer, notInteger, end, readError };

struct Item {
    explicit Item(Kind k) : kind(k) {}
    Kind kind;
    bool negative = false;
    std::string digits;  // without leading zeros
};

class Reader {
  public:
    static constexpr int kEnd = -1;
    static constexpr int kError = -2;

    // `failAt`: reading at or past this offset fails, as MemoryIo does.
    Reader(const std::string& bytes, std::size_t failAt, bool ctrlZEnds)
        : bytes_(bytes), failAt_(failAt), end_(bytes.size()) {
        if (ctrlZEnds) {
            std::size_t ctrlZ = bytes.find('\x1a');
            if (ctrlZ != std::string::npos) end_ = ctrlZ;
        }
    }

    // The byte at `i`; kEnd past the data or at a Ctrl-Z that was read;
    // kError where the read that would deliver it fails.
    int at(std::size_t i) const {
        if (i < end_ && i < failAt_) return static_cast<unsigned char>(bytes_[i]);
        return end_ < failAt_ ? kEnd : kError;
    }

    // "%d": blanks, an optional sign, all the digits after it.
    Item next() {
        int c;
        while ((c = at(pos_)) >= 0 && isBlank(c)) ++pos_;
        if (c == kError) return Item(Kind::readError);
        if (c == kEnd) return Item(Kind::end);
        Item item(Kind::integer);
        if (c == '+' || c == '-') {
            item.negative = c == '-';
            c = at(++pos_);
            if (c == kError) return Item(Kind::readError);
        }
        if (c < 0 || !isDigit(c)) return Item(Kind::notInteger);
        while ((c = at(pos_)) >= 0 && isDigit(c)) {
            if (c != '0' || !item.digits.empty()) item.digits += static_cast<char>(c);
            ++pos_;
        }
        if (c == kError) return Item(Kind::readError);
        return item;
    }

  private:
    static bool isBlank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static bool isDigit(int c) { return c >= '0' && c <= '9'; }

    const std::string& bytes_;
    std::size_t failAt_;
    std::size_t end_;
    std::size_t pos_ = 0;
};

inline check::Comparison compare(Reader& output, Reader& answer) {
    using check::Outcome;
    for (std::uint64_t place = 1;; ++place) {
        Item x = output.next();
        if (x.kind == Kind::readError) return {Outcome::outputError, place};
        Item y = answer.next();
        if (y.kind == Kind::readError) return {Outcome::answerError, place};
        if (x.kind == Kind::end && y.kind == Kind::end) return {Outcome::pass, place};
        if (x.kind == Kind::end || y.kind == Kind::end) return {Outcome::count, place};
        if (x.kind == Kind::notInteger) return {Outcome::unreadable, place};
        if (y.kind == Kind::notInteger) return {Outcome::difference, place};
        bool equal = x.digits == y.digits && (x.negative == y.negative || x.digits.empty());
        if (!equal) return {Outcome::difference, place};
    }
}

// Argument 1 as a signed 32-bit integer, or empty.
inline std::optional<std::int32_t> parseMaxScore(const std::string& text) {
    Reader reader(text, std::string::npos, false);
    Item item = reader.next();
    if (item.kind != Kind::integer || item.digits.size() > 10) return std::nullopt;
    std::int64_t value = item.digits.empty() ? 0 : std::stoll(item.digits);
    if (item.negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace reference

// Stops the fuzzer with the broken property named.
inline void require(bool property, const char* what) {
    if (property) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    __builtin_trap();
}
