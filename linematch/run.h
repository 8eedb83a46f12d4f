// SPDX-License-Identifier: MIT
// linematch's four-argument form: one verdict line to "report".
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace linematch {

// `args` are the arguments after the program name (maximum score, input,
// output, answer; empty ones already dropped). Returns the exit status:
// platform::kExitFailure when "report" cannot be created or the verdict does
// not reach it in full, platform::kExitDelivered otherwise.
int run(const std::vector<std::string>& args, platform::Io& io);

}  // namespace linematch
