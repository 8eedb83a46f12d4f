// SPDX-License-Identifier: MIT
#include <new>

#include "check/run.h"
#include "platform/exit_status.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    try {
        auto io = platform::systemIo(platform::Sharing::readWrite, argc > 0 ? argv[0] : nullptr);
        return check::run(platform::expandedArguments(argc, argv), *io);
    } catch (const std::bad_alloc&) {
        return platform::kExitFailure;  // "report" stays empty: no verdict for a machine fault
    } catch (const platform::MachineFault&) {
        return platform::kExitFailure;  // likewise
    }
}
