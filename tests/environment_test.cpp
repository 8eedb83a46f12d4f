// SPDX-License-Identifier: MIT
// What the judge hands over, taken at its word and never held against the
// contestant: standard streams closed at the start, a non-blocking standard
// input, result files that name the test's own files or devices, too few file
// descriptors. Every program, run as a process from the --bin=DIR folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "tests/harness/blackbox.h"

// The programs of a sanitizer build load the sanitizer runtimes, which need
// descriptors of their own: a descriptor limit tells nothing about ours there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

namespace {

std::string example(const std::string& path) {
    std::ifstream in(std::string(CHECKERS_EXAMPLES) + "/" + path, std::ios::binary);
    if (!in) throw std::runtime_error("no example file " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How the judge starts the program: a name in the --bin folder, arguments,
// and what it hands over.
struct Start {
    std::vector<std::string> args;
    std::vector<int> closed = {};          // standard descriptors closed before the start
    std::string stdinName = {};            // a file in the box; empty: /dev/null
    std::optional<std::string> late = {};  // standard input a non-blocking pipe reached late
    std::optional<rlim_t> openFiles = {};  // RLIMIT_NOFILE
};

using Seen = blackbox::Result;

Seen start(const blackbox::Sandbox& box, const std::string& program, const Start& how) {
    return blackbox::run(box, how.args,
                         {.program = program,
                          .stdinName = how.stdinName,
                          .openFiles = how.openFiles,
                          .closed = how.closed,
                          .lateStdin = how.late,
                          .timeoutSeconds = 60});
}

// One accepted test of a program.
struct Fixture {
    const char* program;
    std::string input, output, answer;
};

// The judge forms of gridflip take the jury's output as the answer, the
// four-argument program its claim values.
std::vector<Fixture> accepted(bool judgeForm = true) {
    return {
        {"gridflip", example("gridflip/pass/input.txt"), example("gridflip/pass/output.txt"),
         example(judgeForm ? "gridflip/pass/output.txt" : "gridflip/pass/answer.txt")},
        {"linematch", "", "42\n", "42\n"},
        {"check", "", "1 2 3\n", "1 2 3\n"},
    };
}

void layOut(const blackbox::Sandbox& box, const Fixture& f) {
    box.write("in", f.input);
    box.write("out", f.output);
    box.write("ans", f.answer);
}

// Every non-empty set of the standard descriptors 0, 1, 2.
std::vector<std::vector<int>> closedSets() {
    std::vector<std::vector<int>> sets;
    for (int mask = 1; mask < 8; ++mask) {
        std::vector<int> set;
        for (int fd = 0; fd < 3; ++fd)
            if (mask & (1 << fd)) set.push_back(fd);
        sets.push_back(set);
    }
    return sets;
}

bool has(const std::vector<int>& set, int fd) {
    return std::find(set.begin(), set.end(), fd) != set.end();
}

std::string describe(const std::vector<int>& closed) {
    std::string text = "closed:";
    for (int fd : closed) text += std::string(" ").append(1, static_cast<char>('0' + fd));
    return text;
}

// The verdict stays where it goes and what it is; a verdict due on a stream
// the judge closed is undelivered (exit 1).
TEST(FourArguments, StandardStreamsClosedAtTheStart) {
    for (const Fixture& f : accepted(false)) {
        SCOPED_TRACE(f.program);
        const bool onStdout = std::string(f.program) == "gridflip";
        blackbox::Sandbox reference;
        layOut(reference, f);
        Seen normal = start(reference, f.program, {{"10", "in", "out", "ans"}});
        ASSERT_EQ(normal.status, 0);
        const std::string verdict = onStdout ? normal.out : reference.read("report");
        ASSERT_EQ(verdict.rfind("10 - ", 0), 0u) << verdict;

        for (const std::vector<int>& closed : closedSets()) {
            SCOPED_TRACE(describe(closed));
            blackbox::Sandbox box;
            layOut(box, f);
            Seen seen = start(box, f.program, {{"10", "in", "out", "ans"}, closed});
            EXPECT_EQ(seen.err, "");
            if (onStdout) {
                EXPECT_EQ(seen.status, has(closed, 1) ? 1 : 0);
                EXPECT_EQ(seen.out, has(closed, 1) ? "" : verdict);
            } else {
                EXPECT_EQ(seen.status, 0);
                EXPECT_EQ(box.read("report"), verdict);
                EXPECT_EQ(seen.out, "");
            }
            EXPECT_EQ(box.read("in") + box.read("out") + box.read("ans"),
                      f.input + f.output + f.answer);
        }
    }
}

// The usage text goes to standard output too (linematch's goes to "report").
TEST(FourArguments, UsageTextOnAClosedStandardOutput) {
    for (const char* program : {"gridflip", "check"}) {
        SCOPED_TRACE(program);
        blackbox::Sandbox box;
        Seen open = start(box, program, {{"10", "in"}});
        EXPECT_EQ(open.status, 0);
        EXPECT_NE(open.out, "");
        Seen closed = start(box, program, {{"10", "in"}, {1}});
        EXPECT_EQ(closed.status, 1);
        EXPECT_FALSE(box.exists("report"));
    }
}

// With the standard input closed, the first file a core opened used to take
// its place and be read as the contestant's output: against an answer of two
// equal halves, that passed.
TEST(Kattis, StandardStreamsClosedAtTheStart) {
    const std::string half = [] {
        std::string h;
        while (h.size() < 65536) h += "1 ";
        return h;
    }();
    std::vector<Fixture> fixtures = accepted();
    fixtures.push_back({"check", "", "", half + half});
    fixtures.push_back({"linematch", "", "", half + half});
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(std::string(f.program) + (f.output.empty() ? " halves" : ""));
        const std::string program = std::string(f.program) + "-kattis";
        for (const std::vector<int>& closed : closedSets()) {
            SCOPED_TRACE(describe(closed));
            blackbox::Sandbox box;
            layOut(box, f);
            box.mkdir("fb");
            Seen seen = start(box, program, {{"in", "ans", "fb"}, closed, "out"});
            // An accepted test leaves no file for the jury.
            const std::string message =
                box.exists("fb/judgemessage.txt") ? box.read("fb/judgemessage.txt") : "";
            if (has(closed, 0)) {
                EXPECT_EQ(seen.status, 1);
                EXPECT_EQ(message, "standard input was closed when the checker started\n");
                EXPECT_EQ(seen.err, has(closed, 2) ? "" : message);
            } else {
                EXPECT_EQ(seen.status, f.output.empty() ? 43 : 42) << message;
                EXPECT_EQ(message.empty(), !f.output.empty()) << message;
                EXPECT_EQ(seen.err, "");
            }
            EXPECT_EQ(seen.out, "");
            EXPECT_EQ(box.read("ans"), f.answer);
        }
    }
}

// A judge's pipe in non-blocking mode, the output arriving after 0.3 s.
TEST(Kattis, NonBlockingStandardInputIsWaitedFor) {
    for (const Fixture& f : accepted()) {
        SCOPED_TRACE(f.program);
        blackbox::Sandbox box;
        layOut(box, f);
        box.mkdir("fb");
        Start how{{"in", "ans", "fb/"}};
        how.late = f.output;
        Seen seen = start(box, std::string(f.program) + "-kattis", how);
        EXPECT_EQ(seen.status, 42) << box.list("fb").size();
    }
}

// On POSIX a backslash is part of a name: the message goes into the folder
// named with it, not into the working folder.
TEST(Kattis, FeedbackFolderEndingInABackslash) {
    const Fixture f = accepted()[2];
    blackbox::Sandbox box;
    layOut(box, f);
    box.write("out", "x\n");  // a rejection, which the jury reads about
    box.mkdir("fb\\");
    Seen seen = start(box, "check-kattis", {{"in", "ans", "fb\\"}, {}, "out"});
    EXPECT_EQ(seen.status, 43);
    EXPECT_EQ(box.list("fb\\"), std::vector<std::string>{"judgemessage.txt"});
    EXPECT_FALSE(box.exists("fb\\judgemessage.txt"));
}

// The message file in the feedback folder must not be one of the test's files
// (for a rejection: an accepted test writes none).
TEST(Kattis, JudgeMessageOntoTheTestsOwnFiles) {
    for (const Fixture& f : accepted()) {
        SCOPED_TRACE(f.program);
        const std::string program = std::string(f.program) + "-kattis";
        struct Case {
            const char* what;
            std::vector<std::string> args;
            const char* kept;
        } cases[] = {
            {"the answer", {"in", "fb/judgemessage.txt", "fb"}, "fb/judgemessage.txt"},
            {"the input", {"fb/judgemessage.txt", "ans", "fb"}, "fb/judgemessage.txt"},
            {"a hard link of the answer", {"in", "ans", "fb"}, "ans"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            blackbox::Sandbox box;
            layOut(box, f);
            box.mkdir("fb");
            if (c.args[0] == "fb/judgemessage.txt") box.write("fb/judgemessage.txt", f.input);
            if (c.args[1] == "fb/judgemessage.txt") box.write("fb/judgemessage.txt", f.answer);
            if (c.kept == std::string("ans")) box.link("ans", "fb/judgemessage.txt");
            box.write("out", "x\n");  // wrong for every program
            const std::string before = box.read(c.kept);
            Seen seen = start(box, program, {c.args, {}, "out"});
            EXPECT_EQ(seen.status, 1);
            EXPECT_NE(seen.err, "");
            EXPECT_EQ(box.read(c.kept), before);
        }
    }
}

// testlib's result file is the judge's to choose: anything but the test's
// own files, by whatever name.
TEST(Testlib, ResultFileWhereverTheJudgePointsIt) {
    for (const Fixture& f : accepted()) {
        SCOPED_TRACE(f.program);
        const std::string program = std::string(f.program) + "-testlib";
        struct Case {
            const char* what;
            std::string result;                         // the path given
            void (*prepare)(const blackbox::Sandbox&);  // may be null
            int status;
        } cases[] = {
            {"the input", "in", nullptr, 3},
            {"the output", "out", nullptr, 3},
            {"the answer", "ans", nullptr, 3},
            {"the answer by another spelling", "./fb/../ans", nullptr, 3},
            {"a hard link of the answer", "result",
             [](const blackbox::Sandbox& b) { b.link("ans", "result"); }, 3},
            {"a symbolic link to the output", "result",
             [](const blackbox::Sandbox& b) { b.symlink("out", "result"); }, 3},
            {"/dev/null", "/dev/null", nullptr, 0},
            {"/dev/stdout", "/dev/stdout", nullptr, 0},
            {"/dev/stderr", "/dev/stderr", nullptr, 0},
            {"a symbolic link to a new file", "result",
             [](const blackbox::Sandbox& b) { b.symlink("elsewhere", "result"); }, 0},
            {"a new file", "result", nullptr, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            blackbox::Sandbox box;
            layOut(box, f);
            box.mkdir("fb");
            if (c.prepare) c.prepare(box);
            Seen seen = start(box, program, {{"in", "out", "ans", c.result}});
            EXPECT_EQ(seen.status, c.status) << seen.err;
            EXPECT_EQ(box.read("in") + box.read("out") + box.read("ans"),
                      f.input + f.output + f.answer);
            if (c.status == 3) {
                EXPECT_EQ(seen.err.rfind("FAIL refused to write " + c.result, 0), 0u) << seen.err;
                continue;
            }
            // The verdict text reaches the place named.
            std::string written = c.result == "/dev/stdout"   ? seen.out
                                  : c.result == "/dev/stderr" ? seen.err
                                  : c.result == "/dev/null"   ? "(gone)"
                                  : box.exists("elsewhere")   ? box.read("elsewhere")
                                                              : box.read("result");
            EXPECT_FALSE(written.empty());
            EXPECT_EQ(written.find("FAIL"), std::string::npos) << written;
        }
    }
}

// A FIFO the judge reads as result file gets the verdict.
TEST(Testlib, ResultFileAFifoTheJudgeReads) {
    for (const Fixture& f : accepted()) {
        SCOPED_TRACE(f.program);
        blackbox::Sandbox box;
        layOut(box, f);
        box.mkfifo("result");
        int reader = ::open(box.path("result").c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        Seen seen =
            start(box, std::string(f.program) + "-testlib", {{"in", "out", "ans", "result"}});
        char bytes[4096];
        ssize_t n = ::read(reader, bytes, sizeof bytes);
        ::close(reader);
        EXPECT_EQ(seen.status, 0) << seen.err;
        EXPECT_GT(n, 0);
    }
}

// Too few file descriptors: the machine's limit, never the contestant's
// verdict. Below the least limit under which a run gives the same result as
// without one, each form gives its judge error (the four-argument programs:
// exit 1 and no verdict).
TEST(AllForms, TooFewFileDescriptors) {
    if (kSanitized) GTEST_SKIP() << "the sanitizer runtimes need descriptors of their own";
    struct Form {
        const char* suffix;
        std::vector<std::string> args;
        int machineFault;
    } forms[] = {
        {"", {"10", "in", "out", "ans"}, 1},  {"-kattis", {"in", "ans", "fb"}, 1},
        {"-cms", {"in", "ans", "out"}, 1},    {"-testlib", {"in", "out", "ans"}, 3},
        {"-ejudge", {"in", "out", "ans"}, 6},
    };
    for (std::size_t k = 0; k < accepted().size(); ++k) {
        for (const Form& form : forms) {
            const Fixture f = accepted(form.args.size() == 3)[k];
            const std::string program = std::string(f.program) + form.suffix;
            SCOPED_TRACE(program);
            // Everything the judge sees of a run.
            auto result = [&](std::optional<rlim_t> limit) {
                blackbox::Sandbox box;
                layOut(box, f);
                box.mkdir("fb");
                Start how{form.args, {}, "out"};
                how.openFiles = limit;
                Seen seen = start(box, program, how);
                auto file = [&](const char* name) {
                    return box.exists(name) ? box.read(name) : std::string();
                };
                return std::pair{seen.status, seen.out + "|" + seen.err + "|" + file("report") +
                                                  "|" + file("fb/judgemessage.txt")};
            };
            const auto reference = result(std::nullopt);
            rlim_t limit = 3;
            for (;; ++limit) {
                SCOPED_TRACE("RLIMIT_NOFILE " + std::to_string(limit));
                ASSERT_LT(limit, 16u) << "no limit lets the run through";
                const auto seen = result(limit);
                if (seen == reference) break;
                EXPECT_EQ(seen.first, form.machineFault) << seen.second;
                if (form.args.size() == 4) {
                    EXPECT_EQ(seen.second, "|||");  // no verdict at all
                }
                if (form.args[1] == "ans" && form.args[2] == "out") {
                    EXPECT_EQ(seen.second.substr(0, 1), "|");  // CMS: no score
                }
            }
            EXPECT_GT(limit, 3u) << "the run needs files of its own";
        }
    }
}

}  // namespace
