// SPDX-License-Identifier: MIT
// The machine failing a run, each fault put in place of one system call
// (platform/posix_calls.h) on real files, in-process: every form gives its
// judge error with the reason, never a verdict on the contestant, and a
// verdict file whose close fails is left empty.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>

#include "adapters/testing/real_files.h"
#include "platform/posix_calls.h"
#include "tests/harness/sandbox.h"

namespace {

using platform::posix::SystemCalls;
using namespace realfiles;

enum class Call { fstat, read, close };

// The one fault of a run: the first `call` on the file opened by `path`
// (standard input when empty) fails with `error`.
struct Fault {
    std::string path;
    Call call = Call::read;
    int error = 0;
};

Fault fault;
int faultyFd = -1;
bool faultMet = false;
SystemCalls real;

bool hits(int fd, Call call) {
    if (faultMet || fd != faultyFd || call != fault.call) return false;
    faultMet = true;
    return true;
}

// Puts the fault in place for its lifetime.
class Injected {
  public:
    explicit Injected(Fault f) {
        real = platform::posix::calls;
        fault = std::move(f);
        faultMet = false;
        faultyFd = fault.path.empty() ? STDIN_FILENO : -1;
        SystemCalls& calls = platform::posix::calls;
        calls.open = [](const char* path, int flags, mode_t mode) {
            int fd = real.open(path, flags, mode);
            if (fd >= 0 && !fault.path.empty() && path == fault.path) faultyFd = fd;
            return fd;
        };
        calls.fstat = [](int fd, struct stat* st) {
            return hits(fd, Call::fstat) ? (errno = fault.error, -1) : real.fstat(fd, st);
        };
        calls.read = [](int fd, void* buffer, std::size_t size) -> ssize_t {
            return hits(fd, Call::read) ? (errno = fault.error, -1) : real.read(fd, buffer, size);
        };
        calls.close = [](int fd) {
            int closed = real.close(fd);  // a failed close frees the descriptor too
            return hits(fd, Call::close) ? (errno = fault.error, -1) : closed;
        };
    }
    ~Injected() { platform::posix::calls = real; }
    bool fired() const { return faultMet; }
};

// Standard input on a file for the lifetime of the object.
class StdinFrom {
  public:
    explicit StdinFrom(const std::string& path) : saved_(::dup(STDIN_FILENO)) {
        int fd = ::open(path.c_str(), O_RDONLY);
        ::dup2(fd, STDIN_FILENO);
        ::close(fd);
    }
    ~StdinFrom() {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }

  private:
    int saved_;
};

struct Outcome {
    int status;
    std::string out, err;
};

Outcome judged(const Program& p, const adapters::Convention& c, const blackbox::Sandbox& dir,
               const std::optional<Fault>& f) {
    auto system = platform::systemIo(platform::Sharing::readWrite, p.name);
    CapturedIo io(*system);
    CapturedStreams streams;
    StdinFrom stdinFile(dir.path("out"));
    std::optional<Injected> injected;
    if (f) injected.emplace(*f);
    int status = adapters::run(c, p.judge, p.name, arguments(c, dir.path("")), io, streams);
    if (f) {
        EXPECT_TRUE(injected->fired()) << "the fault was never met";
    }
    return {status, io.out, streams.err};
}

void layOut(const blackbox::Sandbox& dir, const Program& p) {
    dir.write("in", p.input);
    dir.write("out", p.output);
    dir.write("ans", p.answer);
    dir.mkdir("fb");
}

int acceptedStatus(const adapters::Convention& c) {
    return &c == &adapters::kattis ? 42 : 0;
}

// Every file each program reads, in every form: the status check failing for
// want of memory and the first read failing with an I/O error are judge
// errors that name the file and the reason.
TEST(MachineFaults, EveryFormGivesAJudgeErrorWithTheReason) {
    for (const Program& p : kPrograms) {
        for (const adapters::Convention* c : kConventions) {
            blackbox::Sandbox dir;
            layOut(dir, p);
            {
                SCOPED_TRACE(std::string(p.name) + "-" + c->name + ", no fault");
                Outcome r = judged(p, *c, dir, std::nullopt);
                EXPECT_EQ(r.status, acceptedStatus(*c)) << r.err;
            }
            std::vector<std::string> files = {"out", "ans"};
            if (p.readsInput) files.push_back("in");
            for (const std::string& file : files) {
                const bool fromStdin = c == &adapters::kattis && file == "out";
                const std::string path = fromStdin ? "" : dir.path(file);
                const std::string name = fromStdin ? "standard input" : path;
                struct Row {
                    Call call;
                    int error;
                    std::string reason;
                };
                std::vector<Row> rows = {
                    {Call::read, EIO, "cannot read " + name + ": " + std::strerror(EIO)}};
                if (!fromStdin)
                    rows.push_back({Call::fstat, ENOMEM,
                                    "cannot open " + name + ": " + std::strerror(ENOMEM)});
                for (const Row& row : rows) {
                    SCOPED_TRACE(std::string(p.name) + "-" + c->name + ": " + row.reason);
                    Outcome r = judged(p, *c, dir, Fault{path, row.call, row.error});
                    EXPECT_EQ(r.status, c->failStatus);
                    EXPECT_EQ(r.out, "");
                    EXPECT_NE(r.err.find(row.reason), std::string::npos) << r.err;
                }
            }
        }
    }
}

// A verdict file whose close fails is left empty, and the status says the
// verdict was not delivered: "report", testlib's result file in both forms,
// Kattis's feedback file.
TEST(MachineFaults, AVerdictFileWhoseCloseFailsIsLeftEmpty) {
    for (const VerdictFile& c : kVerdictFiles) {
        SCOPED_TRACE(c.what);
        blackbox::Sandbox dir;
        layOut(dir, kPrograms[2]);
        dir.write("out", "1 2 4\n");  // a wrong answer: every form writes its file
        const std::string file = dir.path(c.file);
        auto system = platform::systemIo(
            c.run == linematch::run ? platform::Sharing::denyWrite : platform::Sharing::readWrite,
            "check");
        CapturedIo io(*system);
        CapturedStreams streams;
        StdinFrom stdinFile(dir.path("out"));
        int status;
        if (c.convention) {
            std::vector<std::string> args = arguments(*c.convention, dir.path(""));
            for (const std::string& a : c.extra) args.push_back(a == "res" ? file : a);
            Injected injected(Fault{file, Call::close, EIO});
            status = adapters::run(*c.convention, check::judge, "check", args, io, streams);
            EXPECT_TRUE(injected.fired());
            EXPECT_NE(streams.err.find("cannot write " + file), std::string::npos) << streams.err;
        } else {
            // "report" is made in the working folder.
            const std::filesystem::path back = std::filesystem::current_path();
            std::filesystem::current_path(dir.path(""));
            {
                Injected injected(Fault{"report", Call::close, EIO});
                status = c.run({"10", "in", "out", "ans"}, io);
                EXPECT_TRUE(injected.fired());
            }
            std::filesystem::current_path(back);
        }
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(dir.read(c.file), "");
    }
}

}  // namespace
