// SPDX-License-Identifier: MIT
/* The floor: reads two files in 64 KiB blocks and compares the blocks with
   memcmp, nothing more (no line rules). Exit status 0 when equal, 1 when not. */
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

static char a[1 << 16], b[1 << 16];

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    int fa = open(argv[1], O_RDONLY), fb = open(argv[2], O_RDONLY);
    if (fa < 0 || fb < 0) return 2;
    for (;;) {
        ssize_t n = read(fa, a, sizeof a), m = read(fb, b, sizeof b);
        if (n != m || n < 0) return 1;
        if (n == 0) return 0;
        if (memcmp(a, b, (size_t)n) != 0) return 1;
    }
}
