// SPDX-License-Identifier: MIT
// gridflip's four-argument form: one verdict line on standard output.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace gridflip {

// Judges the test named by `args` (max score, input, output, answer: the
// arguments after the program name), writes the one verdict line (or the
// usage text, or the two-line conversion report) to io's standard output and
// returns the exit status: platform::kExitFailure after the conversion report,
// when the line could not be written in full or when memory ran out (then
// with no line), platform::kExitDelivered otherwise.
int run(const std::vector<std::string>& args, platform::Io& io);

}  // namespace gridflip
