// SPDX-License-Identifier: MIT
// The exit statuses every checker returns. The judge reads the verdict line;
// the status only says whether that line could be delivered.
#pragma once

namespace platform {

// The verdict line or the usage text was delivered.
inline constexpr int kExitDelivered = 0;
// Nothing usable was delivered: the verdict could not be written in full, or
// the program wrote an error report instead of a verdict.
inline constexpr int kExitFailure = 1;

}  // namespace platform
