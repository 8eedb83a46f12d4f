// SPDX-License-Identifier: MIT
// The least a checker whose verdict goes to standard output must do: read
// the files named on the command line (none: the bare start), write one
// line.
#define _POSIX_C_SOURCE 200809L  // O_CLOEXEC under -std=c11
#include <unistd.h>

#include "bench/startup/read_files.h"

int main(int argc, char** argv) {
    int failed = readFiles(argc - 1, argv + 1);
    return failed || write(1, " 5 - OK\r\n", 9) != 9;
}
