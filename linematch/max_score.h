// SPDX-License-Identifier: MIT
// The maximum score as the judge passes it in argument 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace linematch {

// Reads `text` as: spaces (0x20 only), at most one sign, then decimal digits
// or one of the prefixes $ x X 0x 0X and hexadecimal digits, and nothing
// else. Decimal must fit a signed 32-bit value after its sign; hexadecimal
// may reach FFFFFFFF, is read as 32-bit two's complement and then negated
// for a minus sign. Empty when the text is anything else.
std::optional<std::int32_t> parseMaxScore(std::string_view text);

}  // namespace linematch
