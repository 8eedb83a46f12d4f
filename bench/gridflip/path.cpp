// Prints the vector path gridflip's grid takes on this CPU: the same source
// and the same run-time choice as in the program.
#include <cstdio>

#include "gridflip/lane_shuffle.h"

int main() {
    std::printf("%s\n", gridflip::lanes::name(gridflip::lanes::pathChoice.active()));
}
