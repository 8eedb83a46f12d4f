// SPDX-License-Identifier: MIT
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

#include "platform/platform.h"
#include "platform/posix_calls.h"
#include "tests/harness/sandbox.h"

namespace {

std::vector<std::string> call(std::vector<std::string> (*f)(int, char**),
                              std::vector<std::string> words) {
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return f(static_cast<int>(words.size()), argv.data());
}

using blackbox::Sandbox;

}  // namespace

TEST(CommandArguments, DropsEmptyArgumentsAndTheProgramName) {
    EXPECT_EQ(call(platform::commandArguments, {"prog", "10", "", "out", "", "ans"}),
              (std::vector<std::string>{"10", "out", "ans"}));
    EXPECT_TRUE(call(platform::commandArguments, {"prog"}).empty());
}

TEST(ExpandedArguments, ExpandsMatchingPatternsInSortedOrderAndKeepsTheRest) {
    Sandbox dir;
    std::string b = dir.write("b.txt", "x"), a = dir.write("a.txt", "x");
    EXPECT_EQ(call(platform::expandedArguments,
                   {"prog", "", dir.path("*.txt"), dir.path("*.none"), dir.path("[ab].txt")}),
              (std::vector<std::string>{"", a, b, dir.path("*.none"), a, b}));
}

TEST(SystemIo, RefusesDirectories) {
    Sandbox dir;
    auto system = platform::systemIo(platform::Sharing::denyWrite, "prog");
    platform::Io& io = *system;
    std::string file = dir.write("f", "x");
    EXPECT_TRUE(io.isFile(file));
    EXPECT_FALSE(io.isFile(dir.path("")));
    EXPECT_FALSE(io.isFile(dir.path("missing")));
    EXPECT_EQ(io.openRead(dir.path("")), nullptr);

    auto in = io.openRead(file);
    ASSERT_NE(in, nullptr);
    char buffer[4];
    EXPECT_EQ(in->read(buffer, sizeof buffer), 1);
    EXPECT_EQ(in->read(buffer, sizeof buffer), 0);

    EXPECT_EQ(io.create(dir.path("")), nullptr);
}

TEST(SystemIo, ReadErrorIsMinusOne) {
    auto in = platform::systemIo(platform::Sharing::denyWrite, "prog")->openRead("/proc/self/mem");
    ASSERT_NE(in, nullptr);
    char buffer[16];
    EXPECT_EQ(in->read(buffer, sizeof buffer), -1);
}

// The layer's own handling of what the system calls can do, each injected by
// replacing an entry of the call table for one test.
namespace {

using platform::posix::SystemCalls;

// Puts the real calls back after a test; `real` keeps them for the fakes.
class FakeCalls {
  public:
    FakeCalls() { real = platform::posix::calls; }
    ~FakeCalls() { platform::posix::calls = real; }
    SystemCalls* operator->() { return &platform::posix::calls; }
    static inline SystemCalls real;
};

int interruptions = 0;         // calls still to fail with EINTR
std::size_t mostPerWrite = 0;  // the most one write() takes
std::size_t roomLeft = 0;      // bytes before writes fail with EFBIG
int writeCalls = 0;

// write() under a file-size limit `roomLeft` bytes away: cut short at the
// limit, then EFBIG.
ssize_t writeUnderFileSizeLimit(int fd, const void* bytes, std::size_t size) {
    if (roomLeft == 0) return errno = EFBIG, -1;
    ssize_t n = FakeCalls::real.write(fd, bytes, std::min(size, roomLeft));
    if (n > 0) roomLeft -= static_cast<std::size_t>(n);
    return n;
}

std::unique_ptr<platform::Io> io() {
    return platform::systemIo(platform::Sharing::denyWrite, "/usr/local/bin/gridflip");
}

TEST(SystemCalls, InterruptedCallsAreRetried) {
    Sandbox dir;
    std::string file = dir.write("f", "abc");
    FakeCalls fake;
    fake->open = [](const char* path, int flags, mode_t mode) {
        if (interruptions > 0) return --interruptions, errno = EINTR, -1;
        return FakeCalls::real.open(path, flags, mode);
    };
    fake->read = [](int fd, void* buffer, std::size_t size) -> ssize_t {
        if (interruptions > 0) return --interruptions, errno = EINTR, -1;
        return FakeCalls::real.read(fd, buffer, size);
    };
    fake->write = [](int fd, const void* bytes, std::size_t size) -> ssize_t {
        if (interruptions > 0) return --interruptions, errno = EINTR, -1;
        return FakeCalls::real.write(fd, bytes, size);
    };
    auto system = io();

    interruptions = 3;
    auto in = system->openRead(file);
    ASSERT_NE(in, nullptr);
    interruptions = 2;
    char buffer[8];
    EXPECT_EQ(in->read(buffer, sizeof buffer), 3);
    EXPECT_EQ(interruptions, 0);

    interruptions = 2;
    auto out = system->create(dir.path("report"));
    ASSERT_NE(out, nullptr);
    interruptions = 2;
    EXPECT_TRUE(out->write("10 - ok\r\n"));
    EXPECT_TRUE(out->close());
    EXPECT_EQ(dir.read("report"), "10 - ok\r\n");
}

TEST(SystemCalls, ShortWritesAreContinued) {
    Sandbox dir;
    FakeCalls fake;
    fake->write = [](int fd, const void* bytes, std::size_t size) {
        return FakeCalls::real.write(fd, bytes, std::min(size, mostPerWrite));
    };
    mostPerWrite = 3;
    auto out = io()->create(dir.path("report"));
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->write("10 - a longer verdict\r\n"));
    EXPECT_TRUE(out->close());
    EXPECT_EQ(dir.read("report"), "10 - a longer verdict\r\n");
}

// A write that takes nothing and reports no error must not be retried for
// ever: it is a failed write.
TEST(SystemCalls, AWriteThatTakesNothingFails) {
    Sandbox dir;
    FakeCalls fake;
    fake->write = [](int, const void*, std::size_t) -> ssize_t { return ++writeCalls, 0; };
    auto system = io();
    auto out = system->create(dir.path("report"));
    ASSERT_NE(out, nullptr);
    writeCalls = 0;
    EXPECT_FALSE(out->write("10 - ok\r\n"));
    EXPECT_FALSE(system->writeStdout("usage\r\n"));
    EXPECT_EQ(writeCalls, 2);
    EXPECT_FALSE(out->close());
}

// The file-size limit cuts a verdict after a few bytes: what reached the file
// is taken back, so no beginning of a line is left to be read as a verdict.
TEST(SystemCalls, AWriteCutOffByTheFileSizeLimitLeavesNothing) {
    Sandbox dir;
    dir.write("report", "an old verdict\r\n");
    FakeCalls fake;
    fake->write = writeUnderFileSizeLimit;
    roomLeft = 4;
    auto out = io()->create(dir.path("report"));
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(out->write("10 - ok\r\n"));
    roomLeft = 100;
    EXPECT_FALSE(out->write("10 - ok\r\n"));  // nothing more after a failure
    EXPECT_FALSE(out->close());
    EXPECT_EQ(dir.read("report"), "");
}

// On standard output only the failed call's own bytes are taken back; what
// was in the file before stays.
TEST(SystemCalls, StandardOutputGivesBackOnlyItsOwnBytes) {
    Sandbox dir;
    std::string file = dir.write("stdout", "judge's line\n");
    std::fflush(stdout);
    int saved = ::dup(STDOUT_FILENO);
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    bool written;
    {
        FakeCalls fake;
        fake->write = writeUnderFileSizeLimit;
        roomLeft = 4;
        ::dup2(fd, STDOUT_FILENO);
        written = io()->writeStdout(" 5 - OK\r\n");
        ::dup2(saved, STDOUT_FILENO);
    }
    ::close(fd);
    ::close(saved);
    EXPECT_FALSE(written);
    EXPECT_EQ(dir.read("stdout"), "judge's line\n");
}

TEST(SystemCalls, ProgramNameFallsBackToArgvZero) {
    FakeCalls fake;
    EXPECT_EQ(io()->programName(), "platform_test");  // from /proc/self/exe
    fake->readlink = [](const char*, char*, std::size_t) -> ssize_t { return errno = EACCES, -1; };
    EXPECT_EQ(io()->programName(), "gridflip");
    EXPECT_EQ(platform::systemIo(platform::Sharing::readWrite, "check")->programName(), "check");
    EXPECT_EQ(platform::systemIo(platform::Sharing::readWrite, nullptr)->programName(), "");
}

// Only a regular file with no other name is emptied and written; anything a
// contestant could plant under the name is refused and left as it was.
TEST(SystemIo, CreateRefusesLinksFifosAndDevices) {
    // The harness's plants, and two more only a direct call can meet: a link
    // to no file and one to a device.
    std::vector<blackbox::Plant> plants = blackbox::kPlants;
    plants.push_back({"symbolic link to nothing",
                      [](const Sandbox& box, const std::string&, const std::string& name) {
                          box.symlink(box.path("none"), name);
                      }});
    plants.push_back({"device", [](const Sandbox& box, const std::string&,
                                   const std::string& name) { box.symlink("/dev/null", name); }});
    for (const blackbox::Plant& p : plants) {
        SCOPED_TRACE(p.what);
        Sandbox dir;
        dir.write("answer", "42 17");
        p.plant(dir, "answer", "report");
        EXPECT_EQ(io()->create(dir.path("report")), nullptr);
        EXPECT_EQ(dir.read("answer"), "42 17");
        EXPECT_FALSE(std::filesystem::exists(dir.path("none")));
    }

    // A FIFO that someone reads: still refused, and nothing reaches the reader.
    Sandbox dir;
    ASSERT_EQ(::mkfifo(dir.path("report").c_str(), 0666), 0);
    int reader = ::open(dir.path("report").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(io()->create(dir.path("report")), nullptr);
    char byte;
    EXPECT_LE(::read(reader, &byte, 1), 0);
    ::close(reader);
}

TEST(SystemIo, CreateEmptiesARegularFileInPlace) {
    Sandbox dir;
    dir.write("report", "a much longer old verdict\r\n");
    struct stat before, after;
    ASSERT_EQ(::stat(dir.path("report").c_str(), &before), 0);
    auto out = io()->create(dir.path("report"));
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->write("10 - ok\r\n") && out->close());
    ASSERT_EQ(::stat(dir.path("report").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(dir.read("report"), "10 - ok\r\n");

    if (::geteuid() != 0) {  // permission bits do not bind root
        ::chmod(dir.path("report").c_str(), 0444);
        EXPECT_EQ(io()->create(dir.path("report")), nullptr);
        EXPECT_EQ(dir.read("report"), "10 - ok\r\n");
    }
}

// Opening never waits for a writer: a FIFO nobody writes is an empty file.
TEST(SystemIo, AFifoWithNoWriterReadsAsEmpty) {
    Sandbox dir;
    ASSERT_EQ(::mkfifo(dir.path("out").c_str(), 0666), 0);
    auto in = io()->openRead(dir.path("out"));
    ASSERT_NE(in, nullptr);
    char buffer[4];
    EXPECT_EQ(in->read(buffer, sizeof buffer), 0);
}

}  // namespace

// The machine's refusals are no verdict on a file: the layer says so instead
// of passing them off as a file that cannot be opened.
TEST(SystemCalls, OpenRefusedByTheMachineIsAMachineFault) {
    Sandbox dir;
    std::string file = dir.write("out", "1\n");
    static int error;
    FakeCalls fake;
    fake->open = [](const char*, int, mode_t) { return errno = error, -1; };
    auto system = io();
    for (int e : {EMFILE, ENFILE, ENOMEM}) {
        SCOPED_TRACE(std::strerror(e));
        error = e;
        try {
            system->openRead(file);
            ADD_FAILURE() << "no MachineFault";
        } catch (const platform::MachineFault& fault) {
            EXPECT_EQ(fault.what(), "cannot open " + file + ": " + std::strerror(e));
        }
    }
    for (int e : {ENOENT, EACCES, ELOOP, ENXIO, EISDIR}) {
        SCOPED_TRACE(std::strerror(e));
        error = e;
        EXPECT_EQ(system->openRead(file), nullptr);
    }
}

// A judge's pipe in non-blocking mode: "nothing yet" is waited for with
// poll(), not taken for a read error.
TEST(SystemCalls, StandardInputWithNoBytesYetIsWaitedFor) {
    static int notYet;
    static int polls;
    FakeCalls fake;
    fake->read = [](int fd, void* buffer, std::size_t size) -> ssize_t {
        if (fd != STDIN_FILENO) return FakeCalls::real.read(fd, buffer, size);
        if (notYet > 0) return --notYet, errno = EAGAIN, -1;
        std::memcpy(buffer, "42\n", std::min<std::size_t>(size, 3));
        return 3;
    };
    fake->poll = [](struct pollfd* fds, nfds_t count, int timeout) {
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(fds[0].fd, STDIN_FILENO);
        EXPECT_EQ(fds[0].events, POLLIN);
        EXPECT_EQ(timeout, -1);
        ++polls;
        fds[0].revents = POLLIN;
        return 1;
    };
    io();  // the start-up a program goes through
    auto in = platform::systemStreams().openStdin();
    notYet = 2;
    polls = 0;
    char buffer[8];
    EXPECT_EQ(in->read(buffer, sizeof buffer), 3);
    EXPECT_EQ(std::string(buffer, 3), "42\n");
    EXPECT_EQ(polls, 2);

    // A real read error stays one.
    fake->read = [](int, void*, std::size_t) -> ssize_t { return errno = EIO, -1; };
    EXPECT_EQ(in->read(buffer, sizeof buffer), -1);
}

// A path the judge named for a result is followed wherever it points, but
// never onto one of the test's own files, by any of its names.
TEST(SystemIo, TargetsTheJudgeNamesGoAnywhereButTheTestsOwnFiles) {
    using Refusal = platform::Target::Refusal;
    struct Case {
        const char* what;
        std::string (*target)(const Sandbox&);  // the path, planted as needed
        Refusal refusal;
    };
    const Case cases[] = {
        {"a new file", [](const Sandbox& d) { return d.path("result"); }, Refusal::none},
        {"an old file, emptied",
         [](const Sandbox& d) { return d.write("result", "an older and longer verdict"); },
         Refusal::none},
        {"a symbolic link to a new file",
         [](const Sandbox& d) {
             std::filesystem::create_symlink(d.path("elsewhere"), d.path("result"));
             return d.path("result");
         },
         Refusal::none},
        {"/dev/null", [](const Sandbox&) { return std::string("/dev/null"); }, Refusal::none},
        {"a folder", [](const Sandbox& d) { return d.path(""); }, Refusal::cannotOpen},
        {"a FIFO nobody reads",
         [](const Sandbox& d) {
             EXPECT_EQ(::mkfifo(d.path("result").c_str(), 0666), 0);
             return d.path("result");
         },
         Refusal::cannotOpen},
        {"the answer", [](const Sandbox& d) { return d.path("ans"); }, Refusal::ownFile},
        {"the input", [](const Sandbox& d) { return d.path("in"); }, Refusal::ownFile},
        {"the output by another spelling", [](const Sandbox& d) { return d.path("sub/../out"); },
         Refusal::ownFile},
        {"a hard link of the answer",
         [](const Sandbox& d) {
             std::filesystem::create_hard_link(d.path("ans"), d.path("result"));
             return d.path("result");
         },
         Refusal::ownFile},
        {"a symbolic link to the answer",
         [](const Sandbox& d) {
             std::filesystem::create_symlink(d.path("ans"), d.path("result"));
             return d.path("result");
         },
         Refusal::ownFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox dir;
        std::filesystem::create_directory(dir.path("sub"));
        platform::OwnFiles own{
            {dir.write("in", "in"), dir.write("out", "out"), dir.write("ans", "ans")}};
        std::string path = c.target(dir);
        platform::Target target = io()->createTarget(path, platform::NamedBy::judge, own);
        EXPECT_EQ(target.refusal, c.refusal);
        EXPECT_EQ(target.file != nullptr, c.refusal == Refusal::none);
        if (target.file) {
            EXPECT_TRUE(target.file->write("verdict") && target.file->close());
        }
        EXPECT_EQ(dir.read("in") + dir.read("out") + dir.read("ans"), "inoutans");
        if (c.refusal == Refusal::none && path != "/dev/null") {
            bool linked = std::filesystem::is_symlink(dir.path("result"));
            EXPECT_EQ(dir.read(linked ? "elsewhere" : "result"), "verdict");
        }
    }
}

// A FIFO the judge reads gets the bytes; standard input counts as one of the
// test's files when the output is read from it.
TEST(SystemIo, TargetsReachAReaderAndSpareStandardInput) {
    Sandbox dir;
    ASSERT_EQ(::mkfifo(dir.path("result").c_str(), 0666), 0);
    int reader = ::open(dir.path("result").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    platform::Target target = io()->createTarget(dir.path("result"), platform::NamedBy::judge, {});
    ASSERT_NE(target.file, nullptr);
    EXPECT_TRUE(target.file->write("ok") && target.file->close());
    char bytes[4];
    EXPECT_EQ(::read(reader, bytes, sizeof bytes), 2);
    ::close(reader);

    std::string out = dir.write("out", "1 2\n");
    int saved = ::dup(STDIN_FILENO);
    int fd = ::open(out.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ::dup2(fd, STDIN_FILENO);
    platform::Target refused = io()->createTarget(out, platform::NamedBy::judge, {{}, true});
    platform::Target other =
        io()->createTarget(dir.path("other"), platform::NamedBy::judge, {{}, true});
    ::dup2(saved, STDIN_FILENO);
    ::close(fd);
    ::close(saved);
    EXPECT_EQ(refused.refusal, platform::Target::Refusal::ownFile);
    EXPECT_EQ(other.refusal, platform::Target::Refusal::none);
    EXPECT_EQ(dir.read("out"), "1 2\n");
}

// A name the program chose in the judge's folder keeps create()'s refusal of
// links and special files, and the same refusal of the test's own files.
TEST(SystemIo, TargetsTheProgramNamesRefuseLinksAndTheTestsOwnFiles) {
    Sandbox dir;
    std::string ans = dir.write("ans", "42 17");
    std::filesystem::create_symlink(dir.path("elsewhere"), dir.path("judgemessage.txt"));
    platform::OwnFiles own{{ans}};
    auto system = io();
    EXPECT_EQ(
        system->createTarget(dir.path("judgemessage.txt"), platform::NamedBy::program, own).refusal,
        platform::Target::Refusal::cannotOpen);
    EXPECT_FALSE(std::filesystem::exists(dir.path("elsewhere")));
    EXPECT_EQ(system->createTarget(ans, platform::NamedBy::program, own).refusal,
              platform::Target::Refusal::ownFile);
    EXPECT_EQ(dir.read("ans"), "42 17");
    platform::Target fresh =
        system->createTarget(dir.path("new.txt"), platform::NamedBy::program, own);
    ASSERT_NE(fresh.file, nullptr);
    EXPECT_TRUE(fresh.file->write("OK\n") && fresh.file->close());
    EXPECT_EQ(dir.read("new.txt"), "OK\n");
}

// Once a file is open, every call on the way to its first read that fails
// (the status check; on a FIFO the two flag calls too), and a look-up the
// machine refuses, is the machine's: the file was there.
TEST(SystemCalls, ACallThatFailsBeforeTheFirstReadIsAMachineFault) {
    static int error;
    struct Case {
        const char* what;
        bool fifo;  // the file a FIFO, which takes the flag calls
        void (*fail)(SystemCalls&);
        bool lookUp;  // isFile's look-up, not openRead
    };
    const Case cases[] = {
        {"fstat", false,
         [](SystemCalls& c) { c.fstat = [](int, struct stat*) { return errno = error, -1; }; },
         false},
        {"fstat of a FIFO", true,
         [](SystemCalls& c) { c.fstat = [](int, struct stat*) { return errno = error, -1; }; },
         false},
        {"F_GETFL of a FIFO", true,
         [](SystemCalls& c) { c.getFlags = [](int) { return errno = error, -1; }; }, false},
        {"F_SETFL of a FIFO", true,
         [](SystemCalls& c) { c.setFlags = [](int, int) { return errno = error, -1; }; }, false},
        {"stat", false,
         [](SystemCalls& c) {
             c.stat = [](const char*, struct stat*) { return errno = error, -1; };
         },
         true},
    };
    for (const Case& c : cases) {
        for (int e : {ENOMEM, EIO}) {
            if (c.lookUp && e == EIO) continue;  // a look-up's other errors are the file's
            SCOPED_TRACE(std::string(c.what) + ": " + std::strerror(e));
            Sandbox dir;
            std::string file = dir.path("out");
            if (c.fifo)
                ASSERT_EQ(::mkfifo(file.c_str(), 0666), 0);
            else
                dir.write("out", "1\n");
            auto system = io();
            FakeCalls fake;
            error = e;
            c.fail(*fake.operator->());
            try {
                if (c.lookUp)
                    system->isFile(file);
                else
                    system->openRead(file);
                ADD_FAILURE() << "no MachineFault";
            } catch (const platform::MachineFault& fault) {
                EXPECT_EQ(fault.what(), "cannot open " + file + ": " + std::strerror(e));
            }
        }
    }
    // A look-up that finds no file stays an answer about the file.
    FakeCalls fake;
    fake->stat = [](const char*, struct stat*) { return errno = ENOENT, -1; };
    EXPECT_FALSE(io()->isFile("out"));
}

// A read the machine failed says why; one the file failed does not.
TEST(SystemCalls, AReadTheMachineFailedSaysWhy) {
    static int error;
    Sandbox dir;
    std::string file = dir.write("out", "1\n");
    FakeCalls fake;
    fake->read = [](int, void*, std::size_t) -> ssize_t { return errno = error, -1; };
    io();  // the start-up a program goes through
    // The last three are the file's own fault in a file the checker opened,
    // but standard input failing so at its first read was handed over as
    // something that cannot be read: the judge's set-up.
    const std::tuple<int, bool, bool> cases[] = {
        {EIO, true, true},       {ENOMEM, true, true},  {ENOBUFS, true, true},
        {ETIMEDOUT, true, true}, {EISDIR, false, true}, {EINVAL, false, true},
        {EBADF, false, true},
    };
    for (const auto& [e, machine, judgesStdin] : cases) {
        SCOPED_TRACE(std::strerror(e));
        error = e;
        auto in = io()->openRead(file);
        ASSERT_NE(in, nullptr);
        auto stdinFile = platform::systemStreams().openStdin();
        char buffer[4];
        EXPECT_EQ(in->read(buffer, sizeof buffer), -1);
        EXPECT_EQ(in->machineFault(), machine ? std::strerror(e) : "");
        EXPECT_EQ(stdinFile->read(buffer, sizeof buffer), -1);
        EXPECT_EQ(stdinFile->machineFault(), judgesStdin ? std::strerror(e) : "");
    }
}

// A close that fails (a network file system's failed write-back) leaves the
// file empty, as a failed write does, by whatever name it was opened; a name
// that leads to another file by then is left alone.
TEST(SystemCalls, AFailedCloseLeavesTheFileEmpty) {
    static bool failNext;
    struct Case {
        const char* what;
        std::unique_ptr<platform::OutputFile> (*open)(const Sandbox&);
        const char* written;  // the file the verdict reached
        bool swapped;         // the name leads to another file before the close
    };
    auto report = [](const Sandbox& d) { return io()->create(d.path("report")); };
    auto result = [](const Sandbox& d) {
        return io()->createTarget(d.path("res"), platform::NamedBy::judge, {}).file;
    };
    const Case cases[] = {
        {"report", report, "report", false},
        {"a result file the judge names", result, "res", false},
        {"a result file through a symbolic link",
         [](const Sandbox& d) {
             d.symlink(d.path("elsewhere"), "res");
             return io()->createTarget(d.path("res"), platform::NamedBy::judge, {}).file;
         },
         "elsewhere", false},
        {"a feedback file",
         [](const Sandbox& d) {
             return io()
                 ->createTarget(d.path("judgemessage.txt"), platform::NamedBy::program, {})
                 .file;
         },
         "judgemessage.txt", false},
        {"report, its name swapped for another file", report, "report", true},
        {"a result file, its name swapped for another file", result, "res", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox dir;
        auto out = c.open(dir);
        ASSERT_NE(out, nullptr);
        EXPECT_TRUE(out->write(" 5 - a verdict\r\n"));
        if (c.swapped) {
            std::filesystem::rename(dir.path(c.written), dir.path("moved"));
            dir.write(c.written, "another file");
        }
        FakeCalls fake;
        fake->close = [](int fd) {
            int closed = FakeCalls::real.close(fd);
            if (!failNext) return closed;
            failNext = false;
            return errno = EIO, -1;
        };
        failNext = true;
        EXPECT_FALSE(out->close());
        EXPECT_FALSE(failNext);
        if (c.swapped) {
            EXPECT_EQ(dir.read(c.written), "another file");
        } else {
            EXPECT_EQ(dir.read(c.written), "");
        }
    }
}

// As on Windows, where the file is locked: a file the process holds open for
// writing cannot be opened for reading under denyWrite, by any of its names,
// until it is closed; readWrite opens it.
TEST(SystemIo, AFileHeldForWritingCannotBeReadUnderDenyWrite) {
    Sandbox dir;
    auto deny = platform::systemIo(platform::Sharing::denyWrite, "linematch");
    auto share = platform::systemIo(platform::Sharing::readWrite, "check");
    auto report = deny->create(dir.path("report"));
    ASSERT_NE(report, nullptr);
    std::filesystem::create_hard_link(dir.path("report"), dir.path("second name"));
    dir.write("other", "1");
    EXPECT_EQ(deny->openRead(dir.path("report")), nullptr);
    EXPECT_EQ(deny->openRead(dir.path("second name")), nullptr);
    EXPECT_NE(deny->openRead(dir.path("other")), nullptr);
    EXPECT_NE(share->openRead(dir.path("report")), nullptr);
    EXPECT_TRUE(report->write("0 - x\r\n") && report->close());
    EXPECT_NE(deny->openRead(dir.path("report")), nullptr);
}

// The look-up that tells a result file from the test's own files refused by
// the machine: nothing is written, since the target could be the answer; a
// test file that is not there is no such doubt.
TEST(SystemCalls, ATargetThatCannotBeToldFromTheTestsFilesIsNotWritten) {
    static int error;
    using Refusal = platform::Target::Refusal;
    const std::pair<int, Refusal> cases[] = {
        {ENOMEM, Refusal::cannotOpen}, {ENFILE, Refusal::cannotOpen}, {ENOENT, Refusal::none}};
    for (const auto& [e, refusal] : cases) {
        SCOPED_TRACE(std::strerror(e));
        Sandbox dir;
        std::string ans = dir.write("ans", "42 17");
        for (platform::NamedBy namedBy : {platform::NamedBy::judge, platform::NamedBy::program}) {
            FakeCalls fake;
            fake->stat = [](const char*, struct stat*) { return errno = error, -1; };
            error = e;
            platform::Target target = io()->createTarget(ans, namedBy, {{ans}});
            EXPECT_EQ(target.refusal, refusal);
            if (target.file) {
                EXPECT_TRUE(target.file->close());
            } else {
                EXPECT_EQ(dir.read("ans"), "42 17");
            }
        }
    }
}
