// SPDX-License-Identifier: MIT
// The jury's diagnosis: where a verdict was decided and, when it is one of the
// classic causes, why. The positions come from the cores' readers (FileTrail):
// this only puts them into words.
#pragma once

#include <string>
#include <string_view>

#include "judgement/result.h"

namespace adapters {

// Bytes as an ASCII string literal for the jury: quotes, \\ \" \r \n \t and
// \xNN escapes.
std::string quoted(std::string_view raw);

// One line of ASCII for the jury about a verdict other than accepted; empty
// for a pass. The result must come from a judgement run with Test::positions.
std::string diagnose(const judgement::Result& result);

}  // namespace adapters
