// SPDX-License-Identifier: MIT
/* The reference: the plain fscanf("%d") comparison loop. */
#include <stdio.h>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    FILE* f1 = fopen(argv[1], "r");
    FILE* f2 = fopen(argv[2], "r");
    if (!f1 || !f2) return 2;
    long long nInt = 0;
    int x, y;
    for (;;) {
        ++nInt;
        int i1 = fscanf(f1, "%d", &x);
        int i2 = fscanf(f2, "%d", &y);
        if (i1 == -1 && i2 == -1) break;
        // Two unreadable tokens both give 0 and stay unread, so equal results alone would loop
        // forever; only 1 means x and y were stored.
        if (i1 != i2 || i1 != 1 || x != y) {
            printf("differ at %lld\n", nInt);
            return 1;
        }
    }
    // The round that met both ends is taken off: three pairs leave nInt at 4.
    printf("equal, %lld\n", nInt - 1);
    return 0;
}
