// SPDX-License-Identifier: MIT
/* The reference: reads the three files of a test and every number in them
   (optional sign, decimal digits), and nothing more: no grid, no moves. */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

static char block[1 << 16];

int main(int argc, char** argv) {
    unsigned long long sum = 0, count = 0;
    for (int f = 1; f < argc; ++f) {
        int fd = open(argv[f], O_RDONLY);
        if (fd < 0) return 2;
        long long value = 0;
        int inNumber = 0, negative = 0;
        ssize_t got;
        while ((got = read(fd, block, sizeof block)) > 0)
            for (ssize_t i = 0; i < got; ++i) {
                unsigned char c = (unsigned char)block[i];
                if ((unsigned)(c - '0') < 10u) {
                    value = value * 10 + (c - '0');
                    inNumber = 1;
                } else {
                    if (inNumber) {
                        sum += (unsigned long long)(negative ? -value : value);
                        ++count;
                    }
                    value = 0;
                    inNumber = 0;
                    negative = c == '-';
                }
            }
        if (inNumber) {
            sum += (unsigned long long)(negative ? -value : value);
            ++count;
        }
        close(fd);
    }
    printf("%llu numbers, sum %llu\n", count, sum);
    return 0;
}
