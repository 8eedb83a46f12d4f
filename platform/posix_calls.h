// SPDX-License-Identifier: MIT
// The system calls the POSIX side of the platform makes on files and
// streams, called through one table so that a test can put a failing,
// interrupted or short-writing call in place of any of them and watch the
// layer cope, without relying on timing. Each entry behaves as the call of
// that name: -1 and errno on failure. Three calls stay outside it, as none
// has a failure to stage: signal() at start (SIGPIPE and SIGXFSZ ignored),
// glob() for wildcard arguments (no match, or a failure, leaves the argument
// as it is) and dladdr() for the image's start where the linker gives none.
#pragma once

#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <cstddef>

namespace platform::posix {

struct SystemCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    int (*fstat)(int fd, struct stat* st);
    int (*stat)(const char* path, struct stat* st);
    int (*getFlags)(int fd);             // fcntl(fd, F_GETFL)
    int (*setFlags)(int fd, int flags);  // fcntl(fd, F_SETFL, flags)
    ssize_t (*read)(int fd, void* buffer, std::size_t size);
    ssize_t (*readv)(int fd, const struct iovec* pieces, int count);
    ssize_t (*write)(int fd, const void* bytes, std::size_t size);
    off_t (*lseek)(int fd, off_t offset, int whence);
    int (*ftruncate)(int fd, off_t length);
    int (*close)(int fd);
    ssize_t (*readlink)(const char* path, char* buffer, std::size_t size);
    int (*poll)(struct pollfd* fds, nfds_t count, int timeout);
};

// The real calls. A test may replace entries and must put them back.
extern SystemCalls calls;

}  // namespace platform::posix
