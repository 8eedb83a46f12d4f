// SPDX-License-Identifier: MIT
// Splits a raw command line into words by the judge's rule: runs of bytes 1
// to 32 separate words; a double-quoted stretch belongs to its word, blanks
// included, and the quotes are dropped; there is no escape character; a quote
// never closed runs to the end; a word made only of empty quote pairs is no
// word at all. The first word is the program's name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::vector<std::string> splitCommandLine(std::string_view line);

}  // namespace platform
