// Prints the vector path check takes on this machine; the run script adds the CPU flags.
#include <cstdio>

#include "check/vector_kernels.h"

int main() {
    std::printf("%s\n", check::simd::name(check::simd::widest()));
    return 0;
}
