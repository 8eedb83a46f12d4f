// SPDX-License-Identifier: MIT
// Prints the vector path gridflip's grid takes on this CPU once its moves are
// many: the same source and the same run-time choice as in the program.
#include <cstdio>

#include "gridflip/kernels.h"

int main() {
    std::printf("%s\n", cpu::name(gridflip::pathChoice.active()));
}
