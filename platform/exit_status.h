// SPDX-License-Identifier: MIT
// The exit statuses every checker returns. The judge reads the verdict line;
// the status only says whether that line could be delivered.
#pragma once

#include <new>

#include "platform/platform.h"

namespace platform {

// The verdict line or the usage text was delivered.
inline constexpr int kExitDelivered = 0;
// Nothing usable was delivered: the verdict could not be written in full, or
// the program wrote an error report instead of a verdict.
inline constexpr int kExitFailure = 1;

// Runs a four-argument program's whole work, `work()`, and returns its exit
// status, or kExitFailure with nothing more written when the machine failed
// it (memory ran out, a system call was refused): no verdict is the
// machine's to give. Every other exception passes on.
template <class Work>
int unlessTheMachineFails(Work&& work) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return kExitFailure;
    } catch (const MachineFault&) {
        return kExitFailure;
    }
}

}  // namespace platform
