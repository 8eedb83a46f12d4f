// SPDX-License-Identifier: MIT
#include <new>

#include "gridflip/run.h"
#include "platform/exit_status.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    try {
        auto io = platform::systemIo(platform::Sharing::readWrite, argc > 0 ? argv[0] : nullptr);
        return gridflip::run(platform::commandArguments(argc, argv), *io);
    } catch (const std::bad_alloc&) {
        return platform::kExitFailure;  // the machine's fault, not the contestant's: no verdict
    } catch (const platform::MachineFault&) {
        return platform::kExitFailure;  // likewise
    }
}
