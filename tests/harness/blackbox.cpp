// SPDX-License-Identifier: MIT
#include "tests/harness/blackbox.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/epoll.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace blackbox {
namespace {

// A descriptor open for reading that read() refuses with EINVAL.
int openEpoll() {
#ifdef __linux__
    return ::epoll_create1(0);
#else
    return -1;
#endif
}

std::string programPath, bin, suffix;
std::vector<std::string> launcherWords;

std::vector<std::string> splitWords(const std::string& text) {
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

}  // namespace

void configure(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--program=", 0) == 0)
            programPath = std::filesystem::absolute(arg.substr(10)).string();
        else if (arg.rfind("--bin=", 0) == 0)
            bin = std::filesystem::absolute(arg.substr(6)).string();
        else if (arg.rfind("--suffix=", 0) == 0)
            suffix = arg.substr(9);
        else if (arg.rfind("--launcher=", 0) == 0)
            launcherWords = splitWords(arg.substr(11));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    if (programPath.empty() && bin.empty())
        throw std::runtime_error("missing --program=PATH or --bin=DIR");
}

const std::string& program() {
    return programPath;
}
const std::string& binDir() {
    return bin;
}
bool launched() {
    return !launcherWords.empty();
}
bool windowsPrograms() {
    return suffix == ".exe";
}

Result run(const Sandbox& box, const std::vector<std::string>& args, const Options& options) {
    if (options.program.empty() ? programPath.empty() : bin.empty())
        throw std::runtime_error(options.program.empty() ? "no --program=PATH" : "no --bin=DIR");
    std::vector<std::string> words = launcherWords;
    words.push_back(options.program.empty() ? programPath : bin + "/" + options.program + suffix);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string inPath =
        options.stdinName.empty() ? "/dev/null" : box.path(options.stdinName);

    int outPipe[2], errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
    int gone[2] = {-1, -1};  // a pipe nobody reads any more
    if (options.stdoutReaderGone) {
        if (::pipe(gone) != 0) throw std::runtime_error("pipe failed");
        ::close(gone[0]);
    }
    int late[2] = {-1, -1};
    if (options.lateStdin) {
        if (::pipe(late) != 0) throw std::runtime_error("pipe failed");
        ::fcntl(late[0], F_SETFL, O_NONBLOCK);  // on the open file, which the child shares
    }
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::setpgid(0, 0);
        for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (::chdir(box.dir().c_str()) != 0) _exit(127);
        int in = options.lateStdin ? late[0]
                 : options.stdinEpoll
                     ? openEpoll()
                     : ::open(inPath.c_str(), options.stdinWriteOnly ? O_WRONLY : O_RDONLY);
        if (in < 0) _exit(127);
        ::dup2(in, 0);
        if (late[1] >= 0) ::close(late[1]);
        if (options.stdoutReaderGone) {
            ::dup2(gone[1], 1);
        } else if (options.stdoutPath.empty()) {
            ::dup2(outPipe[1], 1);
        } else {
            int out = ::open(options.stdoutPath.c_str(), O_WRONLY);
            if (out < 0) _exit(127);
            ::dup2(out, 1);
        }
        ::dup2(errPipe[1], 2);
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) ::close(fd);
        auto limit = [](int resource, const std::optional<rlim_t>& value) {
            if (!value) return;
            struct rlimit r = {*value, *value};
            if (::setrlimit(resource, &r) != 0) _exit(127);
        };
        if (options.openFiles)  // what the test process holds open would count against it
            for (int fd = 3; fd < 1024; ++fd) ::close(fd);
        for (int fd : options.closed) ::close(fd);
        limit(RLIMIT_FSIZE, options.fileSize);
        limit(RLIMIT_AS, options.addressSpace);
        limit(RLIMIT_NOFILE, options.openFiles);
        // Standard error is compared byte for byte: the launcher's own notes
        // (Wine's) must stay out of it.
        if (!launcherWords.empty()) ::setenv("WINEDEBUG", "-all", 1);
        ::execvp(argv[0], argv.data());
        _exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (gone[1] >= 0) ::close(gone[1]);
    if (options.lateStdin) {
        ::close(late[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // A program that gave up early has closed the pipe: EPIPE, not a
        // signal, since the test process ignores SIGPIPE meanwhile.
        auto previous = ::signal(SIGPIPE, SIG_IGN);
        const std::string& bytes = *options.lateStdin;
        ssize_t n = ::write(late[1], bytes.data(), bytes.size());
        ::signal(SIGPIPE, previous);
        ::close(late[1]);
        if (n != static_cast<ssize_t>(bytes.size())) ADD_FAILURE() << "the late input was refused";
    }

    // Both streams read as they come, with a deadline: a program that hangs
    // must fail the case, not the run, and one that fills one pipe while the
    // test waits on the other must not stall. Once the program has ended,
    // what is left is drained; a launcher's helper that still holds a pipe
    // (wineserver) is not waited for.
    Result result;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    struct pollfd streams[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* into[2] = {&result.out, &result.err};
    for (const auto& s : streams) ::fcntl(s.fd, F_SETFL, O_NONBLOCK);
    auto drain = [&] {
        char buffer[65536];
        for (int i = 0; i < 2; ++i) {
            while (streams[i].fd >= 0) {
                ssize_t n = ::read(streams[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    into[i]->append(buffer, static_cast<std::size_t>(n));
                } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                    break;
                } else {
                    ::close(streams[i].fd);
                    streams[i].fd = -1;
                }
            }
        }
    };
    int status = 0;
    for (;;) {
        ::poll(streams, 2, 10);
        drain();
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            drain();
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            for (const auto& s : streams)
                if (s.fd >= 0) ::close(s.fd);
            throw std::runtime_error("program timed out");
        }
    }
    for (const auto& s : streams)
        if (s.fd >= 0) ::close(s.fd);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

std::optional<Result> runShortOfMemory(
    const Sandbox& box, const std::vector<std::string>& args,
    const std::function<void(const Sandbox&)>& setUp,
    const std::function<bool(const Sandbox&, const Result&)>& works, rlim_t most) {
    const auto page = static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
    auto worksUnder = [&](rlim_t pages) {
        Sandbox scratch;
        setUp(scratch);
        Options options;
        options.addressSpace = pages * page;
        options.timeoutSeconds = 20;
        return works(scratch, run(scratch, args, options));
    };
    rlim_t fails = 0, holds = most / page;  // in pages
    if (!worksUnder(holds)) return std::nullopt;
    while (holds - fails > 1) {
        rlim_t middle = fails + (holds - fails) / 2;
        (worksUnder(middle) ? holds : fails) = middle;
    }
    setUp(box);
    Options options;
    options.addressSpace = (holds - 1) * page;
    return run(box, args, options);
}

}  // namespace blackbox
