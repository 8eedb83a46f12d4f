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
// returns the exit status: platform::kExitFailure after the conversion report
// or when the line could not be written in full, platform::kExitDelivered
// otherwise. A machine fault (no memory, a refused system call) leaves as an
// exception, before any line: main stops on it (platform/exit_status.h).
int run(const std::vector<std::string>& args, platform::Io& io);

}  // namespace gridflip
