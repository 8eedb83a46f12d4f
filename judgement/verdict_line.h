// SPDX-License-Identifier: MIT
// The one line a four-argument program writes for its verdict.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace judgement {

// The score right-aligned in at least `width` characters, " - ", the
// message, CR LF.
inline std::string verdictLine(std::int32_t score, std::string_view message, std::size_t width) {
    char digits[16];
    const auto [end, ignored] = std::to_chars(digits, digits + sizeof digits, score);
    std::string line(digits, end);
    if (line.size() < width) line.insert(0, width - line.size(), ' ');
    line.append(" - ").append(message).append("\r\n");
    return line;
}

}  // namespace judgement
