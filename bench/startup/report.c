// SPDX-License-Identifier: MIT
// The least a checker whose verdict goes into "report" must do: read the
// files named on the command line (none: the bare start), create the file,
// write one line, close it.
#define _POSIX_C_SOURCE 200809L  // O_CLOEXEC under -std=c11
#include <fcntl.h>
#include <unistd.h>

#include "bench/startup/read_files.h"

int main(int argc, char** argv) {
    int failed = readFiles(argc - 1, argv + 1);
    int fd = open("report", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    return failed || fd < 0 || write(fd, " 5 - OK\r\n", 9) != 9 || close(fd) != 0;
}
