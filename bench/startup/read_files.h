// SPDX-License-Identifier: MIT
// What any checker must do before it can decide: open each of its files,
// read it to the end in large blocks, close it. The references call this on
// the files the checker they stand for reads.
#pragma once
#include <fcntl.h>
#include <unistd.h>

static int readFiles(int count, char** paths) {
    static char block[65536];
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        int fd = open(paths[i], O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            failed = 1;
            continue;
        }
        ssize_t n;
        while ((n = read(fd, block, sizeof block)) > 0) {
        }
        failed |= n < 0;
        failed |= close(fd) != 0;
    }
    return failed;
}
