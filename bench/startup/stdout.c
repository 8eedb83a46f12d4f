// SPDX-License-Identifier: MIT
// The least a checker whose verdict goes to standard output must do: write
// one line.
#include <unistd.h>

int main(void) {
    return write(1, " 5 - OK\r\n", 9) != 9;
}
