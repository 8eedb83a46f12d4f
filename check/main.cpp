// SPDX-License-Identifier: MIT
#include "check/run.h"
#include "platform/exit_status.h"
#include "platform/platform.h"

// Runs check::run on the expanded arguments inside platform::unlessTheMachineFails, whose result
// becomes the process's exit status.
int main(int argc, char** argv) {
    return platform::unlessTheMachineFails([&] {
        auto io = platform::systemIo(platform::Sharing::readWrite, argc > 0 ? argv[0] : nullptr);
        return check::run(platform::expandedArguments(argc, argv), *io);
    });
}
