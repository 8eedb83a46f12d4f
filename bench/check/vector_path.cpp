// SPDX-License-Identifier: MIT
// Prints the vector path check's shortcuts take on this machine once the
// files are large; the run script adds the CPU flags.
#include <cstdio>

#include "check/kernels.h"

int main() {
    std::printf("%s\n", cpu::name(check::pathChoice.active()));
    return 0;
}
