// SPDX-License-Identifier: MIT
// The one number conversion, shared by argument 1 and every word of the files.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace gridflip {

// Converts `text` after any leading blanks (byte 32): decimal with an optional
// sign in -2147483648..2147483647, or one of the prefixes $ x X 0x 0X and at
// most eight significant hex digits taken as 32-bit two's complement; nothing
// may follow. Empty when the text is anything else.
std::optional<std::int32_t> parseNumber(std::string_view text);

// The maximum score in argument 1 follows the same rule as every word of the
// files.
inline std::optional<std::int32_t> parseMaxScore(std::string_view text) {
    return parseNumber(text);
}

}  // namespace gridflip
