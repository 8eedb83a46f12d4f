// SPDX-License-Identifier: MIT
// The judgement of one test of the square problem.
#pragma once

#include "judgement/result.h"
#include "platform/platform.h"

namespace gridflip {

// The judgement of one test, as every form of the program delivers it: the
// verdict's class, its text (the verdict line after "SCORE - ") and where it
// was decided.
judgement::Result judge(const judgement::Test& test, platform::Io& io);

}  // namespace gridflip
