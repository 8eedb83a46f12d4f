// SPDX-License-Identifier: MIT
// The maximum score as the judge passes it in argument 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace check {

// The leading integer of `text`, scanned by the same rules as the files'
// integers; empty when there is none or it lies outside the signed 32-bit
// range.
std::optional<std::int32_t> parseMaxScore(std::string_view text);

}  // namespace check
