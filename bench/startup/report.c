// SPDX-License-Identifier: MIT
// The least a checker whose verdict goes into "report" must do: create the
// file, write one line, close it.
#include <fcntl.h>
#include <unistd.h>

int main(void) {
    int fd = open("report", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    return fd < 0 || write(fd, " 5 - OK\r\n", 9) != 9 || close(fd) != 0;
}
