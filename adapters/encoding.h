// SPDX-License-Identifier: MIT
// Windows-1251 text to UTF-8, for the judges whose channels are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace adapters {

// Every byte as its Windows-1251 character; the one unassigned byte (0x98)
// becomes U+FFFD.
std::string utf8FromCp1251(std::string_view text);

}  // namespace adapters
