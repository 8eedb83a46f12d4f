// SPDX-License-Identifier: MIT
// check's four-argument form: one verdict line to "report".
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace check {

// `args`: the arguments after the program name, wildcards already expanded.
// Returns the exit status: platform::kExitFailure when the usage text or the
// verdict could not be delivered, platform::kExitDelivered otherwise.
int run(const std::vector<std::string>& args, platform::Io& io);

}  // namespace check
