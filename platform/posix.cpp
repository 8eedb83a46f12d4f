// SPDX-License-Identifier: MIT
// POSIX side of the platform interface: plain system calls (through the table
// in posix_calls.h), retried on EINTR.
#ifndef _WIN32
#include <errno.h>
#include <fcntl.h>
#include <glob.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix_calls.h"

#ifdef __ELF__
extern "C" char __executable_start;  // first byte of the image (every ELF linker defines it)
#else
#include <dlfcn.h>  // elsewhere the loader says where the image begins
#endif

namespace platform {
namespace posix {

SystemCalls calls = {
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    [](int fd, struct stat* st) { return ::fstat(fd, st); },
    [](const char* path, struct stat* st) { return ::stat(path, st); },
    [](int fd) { return ::fcntl(fd, F_GETFL); },
    [](int fd, int flags) { return ::fcntl(fd, F_SETFL, flags); },
    [](int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); },
    [](int fd, const struct iovec* pieces, int count) { return ::readv(fd, pieces, count); },
    [](int fd, const void* bytes, std::size_t size) { return ::write(fd, bytes, size); },
    [](int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); },
    [](int fd, off_t length) { return ::ftruncate(fd, length); },
    [](int fd) { return ::close(fd); },
    [](const char* path, char* buffer, std::size_t size) { return ::readlink(path, buffer, size); },
    [](struct pollfd* fds, nfds_t count, int timeout) { return ::poll(fds, count, timeout); },
};

}  // namespace posix

namespace {

using posix::calls;

template <class Call>
auto retried(Call call) {
    for (;;) {
        auto result = call();
        if (result != -1 || errno != EINTR) return result;
    }
}

// Standard descriptors the judge closed before the start. Their places are
// held on /dev/null from then on, so this is the only record of it.
bool closedAtStart[3] = {false, false, false};

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, lowest
// first, so that it lands there: otherwise the first file opened would take
// the place and be read as standard input, or receive what is meant for
// standard output or error.
void holdClosedStandardDescriptors() {
    // One poll for the three: a closed descriptor comes back POLLNVAL, and
    // no events are asked for, so nothing waits.
    struct pollfd standard[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    if (retried([&] { return calls.poll(standard, 3, 0); }) == -1) return;
    for (int fd = 0; fd <= 2; ++fd) {
        if ((standard[fd].revents & POLLNVAL) == 0) continue;
        closedAtStart[fd] = true;
        int held = retried([&] { return calls.open("/dev/null", O_RDWR, 0); });
        if (held != -1 && held != fd) calls.close(held);  // not the lowest free one after all
    }
}

// The errors by which the machine, not the file, refuses an opening or a
// look-up.
bool isMachineError(int error) {
    return error == EMFILE || error == ENFILE || error == ENOMEM;
}

// The errors by which the machine, not the file, fails a read: the disk or
// the network failed, or the kernel had no memory for it.
bool isReadFault(int error) {
    switch (error) {
        case EIO:
        case ENOMEM:
        case ENOBUFS:
        case ESTALE:
        case ETIMEDOUT:
#ifdef EREMOTEIO
        case EREMOTEIO:
#endif
            return true;
        default:
            return false;
    }
}

[[noreturn]] void throwMachineFault(const std::string& path, int error) {
    throw MachineFault("cannot open " + path + ": " + std::strerror(error));
}

// How an opening ended.
enum class Opened { yes, refused, failedAfter };

// Opens without waiting (a FIFO or device open can block for ever), then,
// once fstat has shown what the file is and `accept` has agreed, clears
// O_NONBLOCK so that reads and writes wait as on any stream; a regular file
// never waits, so it keeps the flag and the two calls are saved. -1 on
// refusal, with errno of the failed open() when the opening itself failed,
// 0 when `accept` refused; `how` tells a call that failed on the file once
// it was open (errno then its error), which only the machine can cause.
template <class Accept>
int openChecked(const std::string& path, int flags, Accept accept, struct stat* st,
                Opened* how = nullptr) {
    int fd =
        retried([&] { return calls.open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666); });
    if (fd < 0) {
        if (how) *how = Opened::refused;
        return -1;
    }
    auto giveUp = [&](Opened why) {
        int error = why == Opened::failedAfter ? errno : 0;
        calls.close(fd);
        if (how) *how = why;
        errno = error;
        return -1;
    };
    if (calls.fstat(fd, st) != 0) return giveUp(Opened::failedAfter);
    if (!accept(*st)) return giveUp(Opened::refused);
    if (S_ISREG(st->st_mode)) return fd;
    int status = calls.getFlags(fd);  // the file status flags
    if (status == -1 || calls.setFlags(fd, status & ~O_NONBLOCK) != 0)
        return giveUp(Opened::failedAfter);
    return fd;
}

// The reason for a failed read when it is the machine's, else empty.
std::string readFault(int error) {
    return isReadFault(error) ? std::strerror(error) : std::string();
}

// Two pieces for one readv().
struct Pieces {
    struct iovec at[2];
    Pieces(char* buffer, std::size_t size, char* more, std::size_t moreSize)
        : at{{buffer, size}, {more, moreSize}} {}
};

class PosixInput final : public InputFile {
  public:
    explicit PosixInput(int fd) : fd_(fd) {}
    ~PosixInput() override { calls.close(fd_); }
    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        ssize_t n = retried([&] { return calls.read(fd_, buffer, size); });
        if (n == -1) error_ = errno;
        return n;
    }
    std::ptrdiff_t readSplit(char* buffer, std::size_t size, char* more,
                             std::size_t moreSize) override {
        const Pieces pieces(buffer, size, more, moreSize);
        ssize_t n = retried([&] { return calls.readv(fd_, pieces.at, 2); });
        if (n == -1) error_ = errno;
        return n;
    }
    std::string machineFault() const override { return readFault(error_); }

  private:
    int fd_;
    int error_ = 0;
};

// Standard input as the judge handed it over, left open at the end. A judge
// may hand over a pipe in non-blocking mode: "no bytes yet" is waited out, not
// taken for a read error.
//
// A first read that fails because of what the judge handed over (opened
// write-only, a folder, an object that takes no read) is the judge's set-up,
// not the contestant's output: a machine fault too.
class PosixStdin final : public InputFile {
  public:
    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        return waited([&] { return calls.read(STDIN_FILENO, buffer, size); });
    }
    std::ptrdiff_t readSplit(char* buffer, std::size_t size, char* more,
                             std::size_t moreSize) override {
        const Pieces pieces(buffer, size, more, moreSize);
        return waited([&] { return calls.readv(STDIN_FILENO, pieces.at, 2); });
    }
    std::string machineFault() const override {
        if (first_ && (error_ == EBADF || error_ == EISDIR || error_ == EINVAL))
            return std::strerror(error_);
        return readFault(error_);
    }

  private:
    // A read, waiting while a non-blocking pipe has no bytes yet.
    template <class Read>
    std::ptrdiff_t waited(Read read) {
        for (;;) {
            ssize_t n = retried(read);
            if (n != -1) {
                first_ = false;
                return n;
            }
            error_ = errno;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
            struct pollfd ready = {STDIN_FILENO, POLLIN, 0};
            if (retried([&] { return calls.poll(&ready, 1, -1); }) == -1) return error_ = errno, -1;
        }
    }

    int error_ = 0;
    bool first_ = true;  // no byte read yet
};

// Writes until all of `bytes` is out or a write fails; a write that takes
// nothing is a failure too, or it would be retried for ever. Returns the count
// written.
std::size_t writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n =
            retried([&] { return calls.write(fd, bytes.data() + done, bytes.size() - done); });
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// A file's identity, whatever its name.
struct FileId {
    dev_t device;
    ino_t inode;
    bool operator==(const FileId&) const = default;
};

FileId idOf(const struct stat& st) {
    return {st.st_dev, st.st_ino};
}

// The files this process holds open for writing through an Io that denies
// others the right to write: as on Windows, such an Io cannot open one of
// them for reading meanwhile. Only the process's own files are known here.
std::vector<FileId> heldForWriting;

class PosixOutput final : public OutputFile {
  public:
    // `path` and `st` name the file again should its close fail; `follow`:
    // the path may lead through a symbolic link; `held`: listed in
    // heldForWriting until closed.
    PosixOutput(int fd, std::string path, const struct stat& st, bool follow, bool held)
        : fd_(fd),
          path_(std::move(path)),
          id_(idOf(st)),
          regular_(S_ISREG(st.st_mode)),
          follow_(follow),
          held_(held) {
        if (held_) heldForWriting.push_back(id_);
    }
    ~PosixOutput() override {
        if (fd_ >= 0) calls.close(fd_);
        release();
    }
    bool write(std::string_view bytes) override {
        if (fd_ < 0 || failed_) return false;
        if (writeAll(fd_, bytes) == bytes.size()) return true;
        // The start of a verdict line can read as a whole one ("10 -"): leave
        // nothing of it.
        failed_ = true;
        retried([&] { return calls.ftruncate(fd_, 0); });
        return false;
    }
    bool close() override {
        if (fd_ < 0) return false;
        int fd = fd_;
        fd_ = -1;
        bool closed = calls.close(fd) == 0;
        release();
        if (!closed) emptyAgain();
        return closed && !failed_;
    }

  private:
    void release() {
        if (!held_) return;
        held_ = false;
        auto at = std::find(heldForWriting.begin(), heldForWriting.end(), id_);
        if (at != heldForWriting.end()) heldForWriting.erase(at);
    }

    // A failed close is how a network file system reports a failed
    // write-back: what the file holds is then unknown, so it is emptied, as
    // after a failed write. The descriptor is gone; the name is opened again
    // and the file emptied only when it is still this very file, so a name
    // swapped meanwhile leads nothing else to be emptied.
    void emptyAgain() {
        if (!regular_) return;  // a device or FIFO keeps nothing to take back
        int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | (follow_ ? 0 : O_NOFOLLOW);
        int fd = retried([&] { return calls.open(path_.c_str(), flags, 0); });
        if (fd < 0) return;
        struct stat st;
        if (calls.fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && idOf(st) == id_)
            retried([&] { return calls.ftruncate(fd, 0); });
        calls.close(fd);
    }

    int fd_;
    std::string path_;
    FileId id_;
    bool regular_, follow_, held_;
    bool failed_ = false;
};

class PosixIo final : public Io {
  public:
    PosixIo(Sharing sharing, const char* argv0)
        : denyWrite_(sharing == Sharing::denyWrite), argv0_(argv0 ? argv0 : "") {}

    std::unique_ptr<InputFile> openRead(const std::string& path) override {
        struct stat st;
        Opened how = Opened::yes;
        auto readable = [this](const struct stat& s) {
            return !S_ISDIR(s.st_mode) && !(denyWrite_ && isHeldForWriting(s));
        };
        int fd = openChecked(path, O_RDONLY, readable, &st, &how);
        if (fd < 0) {
            // Once the file is open, a call that fails on it is the machine's.
            if (how == Opened::failedAfter || isMachineError(errno)) throwMachineFault(path, errno);
            return nullptr;
        }
        return std::make_unique<PosixInput>(fd);
    }

    bool isFile(const std::string& path) override {
        struct stat st;
        if (calls.stat(path.c_str(), &st) == 0) return !S_ISDIR(st.st_mode);
        if (isMachineError(errno)) throwMachineFault(path, errno);
        return false;
    }

    // Whoever may write in the working directory may have planted a link
    // named like the file, to the answer say: only a regular file with no
    // other name is emptied, and only after that has been checked (no O_TRUNC).
    std::unique_ptr<OutputFile> create(const std::string& path) override {
        struct stat st;
        int fd = openChecked(path, O_WRONLY | O_CREAT | O_NOFOLLOW, isLoneRegularFile, &st);
        if (fd < 0) return nullptr;
        return emptied(fd, path, st, false);
    }

    // The judge's own path may be /dev/stdout, a FIFO it reads, a link into
    // its folders: taken as it stands. Only the test's own files are refused,
    // found by identity, so that no second name slips through.
    Target createTarget(const std::string& path, NamedBy namedBy, const OwnFiles& own) override {
        struct stat st;
        int fd = namedBy == NamedBy::program
                     ? openChecked(path, O_WRONLY | O_CREAT | O_NOFOLLOW, isLoneRegularFile, &st)
                     : openChecked(
                           path, O_WRONLY | O_CREAT, [](const struct stat&) { return true; }, &st);
        if (fd < 0) return {nullptr, Target::Refusal::cannotOpen};
        if (Kin kin = kinOf(st, own); kin != Kin::none) {
            calls.close(fd);
            return {nullptr,
                    kin == Kin::own ? Target::Refusal::ownFile : Target::Refusal::cannotOpen};
        }
        const bool follow = namedBy == NamedBy::judge;
        if (!S_ISREG(st.st_mode))
            return {std::make_unique<PosixOutput>(fd, path, st, follow, denyWrite_),
                    Target::Refusal::none};
        Target target;
        target.file = emptied(fd, path, st, follow);
        if (!target.file) target.refusal = Target::Refusal::cannotOpen;
        return target;
    }

    bool writeStdout(std::string_view bytes) override {
        if (closedAtStart[STDOUT_FILENO]) return false;
        std::size_t done = writeAll(STDOUT_FILENO, bytes);
        if (done == bytes.size()) return true;
        if (done > 0) takeBack(STDOUT_FILENO, done);
        return false;
    }

    std::string programName() override {
        std::string path = executablePath();
        if (path.empty()) path = argv0_;  // no /proc, say: the name the program was started by
        std::size_t slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    std::uint32_t imageOffset(const void* code) override {
        auto address = reinterpret_cast<std::uintptr_t>(code);
#ifdef __ELF__
        auto base = reinterpret_cast<std::uintptr_t>(&__executable_start);
#else
        Dl_info image{};
        auto base =
            dladdr(code, &image) ? reinterpret_cast<std::uintptr_t>(image.dli_fbase) : address;
#endif
        return static_cast<std::uint32_t>(address - base);
    }

  private:
    static bool isLoneRegularFile(const struct stat& st) {
        return S_ISREG(st.st_mode) && st.st_nlink == 1;
    }

    static bool isHeldForWriting(const struct stat& st) {
        return std::find(heldForWriting.begin(), heldForWriting.end(), idOf(st)) !=
               heldForWriting.end();
    }

    // Empties the file just checked (never O_TRUNC at open, which would empty
    // whatever a planted name points to before the check); one that fstat
    // found empty, as a judge's fresh folder has it, needs no call.
    std::unique_ptr<OutputFile> emptied(int fd, const std::string& path, const struct stat& st,
                                        bool follow) const {
        if (st.st_size != 0 && retried([&] { return calls.ftruncate(fd, 0); }) != 0) {
            calls.close(fd);
            return nullptr;
        }
        return std::make_unique<PosixOutput>(fd, path, st, follow, denyWrite_);
    }

    // Whether the target is one of the test's own files; `unknown` when the
    // machine refused a look-up that could have shown it was: then nothing
    // is written.
    enum class Kin { none, own, unknown };
    static Kin kinOf(const struct stat& target, const OwnFiles& own) {
        auto same = [&](const struct stat& st) { return idOf(st) == idOf(target); };
        struct stat st;
        for (const std::string& path : own.paths) {
            if (calls.stat(path.c_str(), &st) == 0) {
                if (same(st)) return Kin::own;
            } else if (isMachineError(errno)) {
                return Kin::unknown;
            }
        }
        if (!own.standardInput || closedAtStart[STDIN_FILENO]) return Kin::none;
        if (calls.fstat(STDIN_FILENO, &st) != 0) return Kin::unknown;
        return same(st) ? Kin::own : Kin::none;
    }

    // Cuts the last `count` bytes written to `fd` off again when it is a
    // regular file, so that a judge reading it finds no cut-off line.
    static void takeBack(int fd, std::size_t count) {
        struct stat st;
        if (calls.fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
        off_t end = calls.lseek(fd, 0, SEEK_CUR);
        if (end < static_cast<off_t>(count)) return;
        retried([&] { return calls.ftruncate(fd, end - static_cast<off_t>(count)); });
    }

    static std::string executablePath() {
        std::string path(256, '\0');
        for (;;) {
            ssize_t n = calls.readlink("/proc/self/exe", path.data(), path.size());
            if (n <= 0) return {};
            if (static_cast<std::size_t>(n) < path.size()) {
                path.resize(static_cast<std::size_t>(n));
                return path;
            }
            path.resize(path.size() * 2);
        }
    }

    bool denyWrite_;
    std::string argv0_;
};

class PosixStreams final : public Streams {
  public:
    std::unique_ptr<InputFile> openStdin() override {
        if (closedAtStart[STDIN_FILENO])
            throw MachineFault("standard input was closed when the checker started");
        return std::make_unique<PosixStdin>();
    }
    bool writeStderr(std::string_view bytes) override {
        return !closedAtStart[STDERR_FILENO] && writeAll(STDERR_FILENO, bytes) == bytes.size();
    }
};

}  // namespace

std::unique_ptr<Io> systemIo(Sharing sharing, const char* argv0) {
    // Before any file is opened, so that none lands on a standard descriptor.
    static const bool held = (holdClosedStandardDescriptors(), true);
    (void)held;
    // A verdict that cannot be delivered ends in exit status 1 by the write's
    // error (EPIPE, EFBIG), not in a signal death the judge cannot read.
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
    return std::make_unique<PosixIo>(sharing, argv0);
}

Streams& systemStreams() {
    static PosixStreams streams;
    return streams;
}

std::vector<std::string> commandArguments(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '\0') args.emplace_back(argv[i]);
    return args;
}

std::vector<std::string> expandedArguments(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strpbrk(arg, "*?[") == nullptr) {
            args.emplace_back(arg);
            continue;
        }
        glob_t found{};
        if (::glob(arg, GLOB_NOESCAPE, nullptr, &found) == 0)
            for (std::size_t k = 0; k < found.gl_pathc; ++k) args.emplace_back(found.gl_pathv[k]);
        else
            args.emplace_back(arg);  // a pattern that matches nothing stays as it is
        ::globfree(&found);
    }
    return args;
}

}  // namespace platform

#endif  // _WIN32
