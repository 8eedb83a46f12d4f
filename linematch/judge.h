// SPDX-License-Identifier: MIT
// The first-line judgement: the contestant's output by its first line
// against the answer's first line.
#pragma once

#include "judgement/result.h"
#include "platform/platform.h"

namespace linematch {

// The judgement of one test, as every form of the program delivers it: the
// verdict's class, its text (the verdict line after "SCORE - ") and where it
// was decided. Only the output's and the answer's first lines are read.
judgement::Result judge(const judgement::Test& test, platform::Io& io);

}  // namespace linematch
