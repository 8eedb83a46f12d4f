// SPDX-License-Identifier: MIT
#include "linematch/run.h"
#include "platform/exit_status.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    return platform::unlessTheMachineFails([&] {
        auto io = platform::systemIo(platform::Sharing::denyWrite, argc > 0 ? argv[0] : nullptr);
        return linematch::run(platform::commandArguments(argc, argv), *io);
    });
}
