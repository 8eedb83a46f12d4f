// SPDX-License-Identifier: MIT
// Prints the vector path linematch's readers take on this CPU once a file is
// large: the same source and the same run-time choice as in the program.
#include <cstdio>

#include "linematch/kernels.h"

int main() {
    std::printf("%s\n", cpu::name(linematch::pathChoice.active()));
}
