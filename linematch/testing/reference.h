// SPDX-License-Identifier: MIT
// Plain, obviously-correct models of linematch's rules for the fuzz targets to
// hold the real code against: whole strings, one byte at a time, no streaming.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

// Stops the fuzzer on a broken property, naming it.
#define FUZZ_REQUIRE(condition)                                                                    \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property broken: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            __builtin_trap();                                                                      \
        }                                                                                          \
    } while (0)

namespace reference {

// Argument 1: validate the shape first, then read the digits whole.
inline std::optional<std::int32_t> parseMaxScore(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return std::nullopt;
    text.remove_prefix(i);
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    bool hex = false;
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"})
        if (text.substr(0, prefix.size()) == prefix) {
            hex = true;
            text.remove_prefix(prefix.size());
            break;
        }
    if (text.empty()) return std::nullopt;
    const std::string_view digits = hex ? "0123456789abcdefABCDEF" : "0123456789";
    if (text.find_first_not_of(digits) != std::string_view::npos) return std::nullopt;
    text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
    if (text.size() > (hex ? 8u : 10u)) return std::nullopt;
    std::uint64_t value = text.empty() ? 0 : std::stoull(std::string(text), nullptr, hex ? 16 : 10);
    if (hex) {
        std::int64_t signedValue = value >= 0x80000000u ? std::int64_t(value) - 0x100000000 : value;
        if (negative) signedValue = -signedValue;
        if (signedValue > 2147483647) signedValue -= 0x100000000;  // only -(-2^31) wraps
        return static_cast<std::int32_t>(signedValue);
    }
    std::int64_t signedValue = negative ? -std::int64_t(value) : std::int64_t(value);
    if (signedValue < -2147483648LL || signedValue > 2147483647) return std::nullopt;
    return static_cast<std::int32_t>(signedValue);
}

// A file as the in-memory Io serves it: a read at or past failAt fails.
struct File {
    std::string bytes;
    std::size_t failAt = std::string::npos;
};

enum class Ending { end, readError };

struct Line {
    std::string bytes;
    Ending ending;
};

// The bytes before the first LF or 0x1A, CRs left out; a fault met before
// either ends the line with readError.
inline Line firstLine(const File& file) {
    std::string_view readable = std::string_view(file.bytes).substr(0, file.failAt);
    std::size_t end = std::min(readable.find('\n'), readable.find('\x1a'));
    Line line{{},
              end == std::string_view::npos && file.failAt <= file.bytes.size() ? Ending::readError
                                                                                : Ending::end};
    readable = readable.substr(0, end);
    for (std::size_t cr; (cr = readable.find('\r')) != std::string_view::npos;) {
        line.bytes += readable.substr(0, cr);
        readable.remove_prefix(cr + 1);
    }
    line.bytes += readable;
    return line;
}

enum class Verdict { same, different, outputUnreadable, answerUnreadable };

// Position by position: at each one the output's byte, end or fault first,
// then the answer's; the first fault or difference decides.
inline Verdict compare(const Line& output, const Line& answer) {
    for (std::size_t i = 0;; ++i) {
        bool outputEnded = i == output.bytes.size(), answerEnded = i == answer.bytes.size();
        if (outputEnded && output.ending == Ending::readError) return Verdict::outputUnreadable;
        if (answerEnded && answer.ending == Ending::readError) return Verdict::answerUnreadable;
        if (outputEnded || answerEnded)
            return outputEnded && answerEnded ? Verdict::same : Verdict::different;
        if (output.bytes[i] != answer.bytes[i]) return Verdict::different;
    }
}

}  // namespace reference
