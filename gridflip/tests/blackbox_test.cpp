// SPDX-License-Identifier: MIT
// The built program as a judge runs it: arguments, files in a scratch
// directory, exact standard output and exit status.
#include "tests/harness/blackbox.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "gridflip/testing/expected.h"

namespace {

using expected::scrambled;
using expected::uniform;

// One row of the verdict table, built by aggregate initialisation: the order of the fields is the
// order of the braces in the table, and a row may stop early and take the defaults for what is
// left.
struct Case {
    const char* name;
    // An empty optional and an empty string are different set-ups. With input "0", an answer of ""
    // still passes, while an answer of {} gives the format verdict.
    std::optional<std::string> input, output, answer;  // empty: no such file
    std::string expected;
    // The names must stay the ones runIn writes. A row that replaces the list changes only what
    // the program is told, not which files exist.
    std::vector<std::string> args = {"5", "in.txt", "out.txt", "ans.txt"};
    // No row overrides this: the usage text and every unfavourable verdict also leave with status
    // 0. The verdict is in the printed line alone.
    int status = 0;
};

// Writes just the files the row has, so an absent one never exists in the sandbox, then runs the
// program with the row's arguments.
blackbox::Result runIn(const blackbox::Sandbox& box, const Case& c) {
    if (c.input) box.write("in.txt", *c.input);
    if (c.output) box.write("out.txt", *c.output);
    if (c.answer) box.write("ans.txt", *c.answer);
    return blackbox::run(box, c.args);
}

TEST(GridflipProgram, EveryVerdict) {
    using namespace expected;
    // Scores below 100 are expected padded to two places: "5" gives " 5", "0x10" gives "16". The
    // scrambled square is solved by -2 then +1, and the same moves swapped round give wrong moves,
    // so their order matters. In "-5" the minus is the column sign and 5 the index, beyond the
    // square's side. The huge square count passes because judging stops once all three files are
    // at their end.
    const Case cases[] = {
        {"usage, three arguments", "", "", "", usage, {"5", "in.txt", "out.txt"}},
        {"usage, five arguments", "", "", "", usage, {"5", "in.txt", "out.txt", "ans.txt", "x"}},
        {"empty arguments are not counted",
         "0",
         "",
         "",
         pass("12"),
         {"", "12", "in.txt", "", "out.txt", "ans.txt", ""}},
        {"pass", "1\n" + scrambled, "2\n-2\n+1\n", "1\n", pass(" 5")},
        {"pass, score 100", "0", "", "", pass("100"), {"100", "in.txt", "out.txt", "ans.txt"}},
        {"pass, hex score with a blank in front",
         "0",
         "",
         "",
         pass("10"),
         {" $A", "in.txt", "out.txt", "ans.txt"}},
        // The maximum score's forms as the man page gives them.
        {"score with a plus sign", "0", "", "", pass(" 7"), {"+7", "in.txt", "out.txt", "ans.txt"}},
        {"score with leading zeros",
         "0",
         "",
         "",
         pass(" 7"),
         {"007", "in.txt", "out.txt", "ans.txt"}},
        {"score with a 0x prefix",
         "0",
         "",
         "",
         pass("16"),
         {"0x10", "in.txt", "out.txt", "ans.txt"}},
        {"output absent", "0", {}, "", missing},
        {"output and input absent", {}, {}, {}, missing},
        {"input absent", {}, "", "", format},
        {"answer absent", "0", "", {}, format},
        {"claimed impossible", "1\n" + uniform, "-1\n", "1\n", claimed(1)},
        {"early end", "1\n" + scrambled, "2\n-2\n", "1\n", earlyEnd(1)},
        {"index out of range", "1\n" + scrambled, "1\n-5\n", "1\n", index(1)},
        {"wrong sign", "2\n1 1 2 3 4\n" + scrambled, "0\n1\n*2\n", "1\n1\n", sign(2)},
        {"wrong moves", "1\n" + scrambled, "2\n+1\n-2\n", "1\n", wrongMoves(1)},
        {"trailing data", "1\n" + scrambled, "2\n-2\n+1\n\r\n", "1\n", trailing},
        {"Ctrl-Z ends the output", "1\n" + scrambled, "2\n-2\n+1\n\x1a\r\nanything", "1\n",
         pass(" 5")},
        {"word that is no number", "1\n" + uniform, "two\n", "1\n", format},
        {"half side above 100", "1\n101\n", "", "", format},
        {"huge square count, short files", "2147483647\n", "", "", pass(" 5")},
    };
    for (const Case& c : cases) {
        // A fresh sandbox for each row; a shared one would let files of an earlier row stand in
        // for those a later row leaves out.
        blackbox::Sandbox box;
        blackbox::Result result = runIn(box, c);
        EXPECT_EQ(result.out, c.expected) << c.name;
        EXPECT_EQ(result.status, c.status) << c.name;
    }
}

TEST(GridflipProgram, ConversionReport) {
    // Module name and offset depend on the build; the rest is fixed.
    const std::string module = std::filesystem::path(blackbox::program()).filename().string();
    // Four ways to be no number: no digits at all, a blank after the digits (one in front is
    // accepted, as " $A" shows), a hex prefix with nothing behind it, and one more than the
    // largest 32-bit signed value, 2147483647.
    for (const std::string score : {"abc", "5 ", "$", "2147483648"}) {
        blackbox::Sandbox box;  // no files: the score is converted before any is looked at
        blackbox::Result result = blackbox::run(box, {score, "in.txt", "out.txt", "ans.txt"});
        EXPECT_EQ(result.status, 1) << score;
        std::smatch offset;
        // The offset is taken from the output and put back into the expected text, so the rest is
        // still compared exactly. This has to be an ASSERT, since offset[1] is used next. The
        // match refers into result.out, which must therefore outlive it.
        ASSERT_TRUE(std::regex_search(result.out, offset, std::regex(" at ([0-9A-F]{8})\\.\n")))
            << result.out;
        EXPECT_EQ(result.out, expected::conversion(module, offset[1].str(), score));
    }
}

TEST(GridflipProgram, OutputThatIsADirectoryIsMissing) {
    blackbox::Sandbox box;
    box.write("in.txt", "0");
    box.write("ans.txt", "");
    // The name exists but is no regular file; the verdict is the same as for an output that is
    // absent.
    box.mkdir("out.txt");
    blackbox::Result result = blackbox::run(box, {"5", "in.txt", "out.txt", "ans.txt"});
    EXPECT_EQ(result.out, expected::missing);
    EXPECT_EQ(result.status, 0);
}

TEST(GridflipProgram, InputOrAnswerThatIsADirectoryIsUnreadable) {
    // Each round spoils one file of a set that would otherwise pass, so the format verdict can
    // only come from the directory.
    for (const char* name : {"in.txt", "ans.txt"}) {
        blackbox::Sandbox box;
        box.write("in.txt", "0");
        box.write("out.txt", "");
        box.write("ans.txt", "");
        // The name has to be free before a directory can take it.
        std::filesystem::remove(box.path(name));
        box.mkdir(name);
        blackbox::Result result = blackbox::run(box, {"5", "in.txt", "out.txt", "ans.txt"});
        EXPECT_EQ(result.out, expected::format) << name;
        EXPECT_EQ(result.status, 0) << name;
    }
}

TEST(GridflipProgram, LongPaths) {
    blackbox::Sandbox box;
    std::string dir;
    // Four levels of 90 letters and a slash make 364 characters, while each single name stays well
    // under the usual limit of 255.
    for (int level = 0; level < 4; ++level) dir += std::string(90, 'a' + level) + "/";
    box.mkdir(dir);
    box.write(dir + "in.txt", "1\n" + scrambled);
    box.write(dir + "out.txt", "2\n-2\n+1\n");
    box.write(dir + "ans.txt", "1\n");
    // The 7 is the length of "out.txt": 364 + 7 = 371. The check keeps the test meaningful if the
    // levels above are changed.
    ASSERT_GT(dir.size() + 7, 300u);
    blackbox::Result result =
        blackbox::run(box, {"7", dir + "in.txt", dir + "out.txt", dir + "ans.txt"});
    EXPECT_EQ(result.out, expected::pass(" 7"));
    EXPECT_EQ(result.status, 0);
}

TEST(GridflipProgram, LargeFilesReadInBlocks) {
    // Many blocks of the reader, a word split across each boundary somewhere.
    std::string input = "3\n";
    std::string output;
    // Each square gets one -2 and 2 x 99999 + 1 = 199999 times +1, which makes the announced
    // 200000 moves. Pairs of +1 cancel, so what remains is -2, +1, the solution. One move lost or
    // read twice at a block boundary would flip the row once too often or too seldom and spoil the
    // verdict. The output comes to about 1.8 MB.
    for (int square = 0; square < 3; ++square) {
        input += scrambled;
        output += "200000\n-2\n";
        for (int move = 0; move < 99999; ++move) output += "+1\n+1\n";
        output += "+1\n";
    }
    blackbox::Sandbox box;
    box.write("in.txt", input);
    box.write("out.txt", output);
    // The answer's numbers read as 0 here; only a -1 in the output makes the answer matter.
    box.write("ans.txt", "");
    blackbox::Result result = blackbox::run(box, {"5", "in.txt", "out.txt", "ans.txt"});
    EXPECT_EQ(result.out, expected::pass(" 5"));
}

// What only a POSIX system can set up.

TEST(GridflipProgram, StandardOutputThatCannotBeWrittenIsExitStatus1) {
    // Every write to /dev/full fails with "no space left", which stands for a full disk.
    if (blackbox::launched()) GTEST_SKIP() << "needs /dev/full";
    blackbox::Sandbox box;
    box.write("in.txt", "0");
    box.write("out.txt", "");
    box.write("ans.txt", "");
    blackbox::Options toFull;
    toFull.stdoutPath = "/dev/full";
    // A pass, an absent output and the usage text: each line the program prints has to notice the
    // failed write.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"5", "in.txt", "out.txt", "ans.txt"},
          std::vector<std::string>{"5", "in.txt", "none.txt", "ans.txt"},
          std::vector<std::string>{"5"}}) {
        // The remainder keeps the index inside the list: 2 % 4 picks the output's name, 2 % 1 the
        // only argument.
        EXPECT_EQ(blackbox::run(box, args, toFull).status, 1)
            << args.size() << args[2 % args.size()];
    }
}

TEST(GridflipProgram, FileThatFailsToReadIsTheFormatVerdict) {
    if (blackbox::launched()) GTEST_SKIP() << "needs /proc/self/mem";
    blackbox::Sandbox box;
    box.write("out.txt", "");
    box.write("ans.txt", "");
    // Linux lets a process open its own /proc/self/mem, but a read at offset 0 fails because
    // nothing is mapped there. So the error comes from reading, not from opening.
    blackbox::Result result = blackbox::run(box, {"5", "/proc/self/mem", "out.txt", "ans.txt"});
    EXPECT_EQ(result.out, expected::format);
    EXPECT_EQ(result.status, 0);
}

TEST(GridflipProgram, SymbolicLinks) {
    if (blackbox::launched()) GTEST_SKIP() << "needs symbolic links";
    struct Link {
        const char* target;
        std::string expected;
    };
    // The verdict follows what the link leads to: a regular file is judged, a directory or a
    // dangling link counts as no output.
    for (const Link& link : {Link{"real.txt", expected::pass(" 5")}, Link{"dir", expected::missing},
                             Link{"nowhere.txt", expected::missing}}) {
        blackbox::Sandbox box;
        box.write("in.txt", "0");
        box.write("ans.txt", "");
        box.write("real.txt", "");
        box.mkdir("dir");
        box.symlink(link.target, "out.txt");
        blackbox::Result result = blackbox::run(box, {"5", "in.txt", "out.txt", "ans.txt"});
        EXPECT_EQ(result.out, link.expected) << link.target;
    }
}

}  // namespace

// Hostile surroundings: the pipes and limits of a judge's set-up, and files
// that are FIFOs.
namespace {

// Must stay above kEveryLine, which copies it: both are initialised at run time, in the order they
// are defined.
const std::vector<std::string> kArgs = {"5", "in.txt", "out.txt", "ans.txt"};

// One scrambled square with its solution, so that a run in ordinary surroundings passes and a
// different result comes from the set-up under test.
void passingFiles(const blackbox::Sandbox& box) {
    box.write("in.txt", "1\n" + scrambled);
    box.write("out.txt", "2\n-2\n+1\n");
    box.write("ans.txt", "1\n");
}

// Every kind of line: a verdict, the usage text, the conversion report.
const std::vector<std::string> kEveryLine[] = {kArgs, {"5"}, {"x", "in.txt", "out.txt", "ans.txt"}};

TEST(GridflipHostile, StandardOutputAPipeNobodyReadsIsExitStatusOne) {
    if (blackbox::launched()) GTEST_SKIP() << "needs a POSIX pipe";
    for (const std::vector<std::string>& args : kEveryLine) {
        SCOPED_TRACE(args.size() == 4 ? args[0] : "usage");
        blackbox::Sandbox box;
        passingFiles(box);
        blackbox::Options options;
        options.stdoutReaderGone = true;
        blackbox::Result result = blackbox::run(box, args, options);
        // Writing to a pipe without a reader raises SIGPIPE, which kills a process by default. No
        // signal and status 1 together show that the program met the failure as a write error and
        // chose its own exit.
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, 1);
    }
}

// A judge caps the contestant's output with RLIMIT_FSIZE, and the checker
// inherits it: a line cut after four bytes (" 5 -") must not stay behind.
TEST(GridflipHostile, ALineOverTheFileSizeLimitLeavesStandardOutputEmpty) {
    if (blackbox::launched()) GTEST_SKIP() << "needs RLIMIT_FSIZE";
    // With 0 not a single byte fits; with 4 the start of the line can be written before the limit
    // stops the rest, so those bytes have to be taken back.
    for (rlim_t limit : {0, 4}) {
        for (const std::vector<std::string>& args : kEveryLine) {
            SCOPED_TRACE(std::to_string(limit) + " bytes, " + args[0]);
            blackbox::Sandbox box;
            passingFiles(box);
            box.write("stdout", "");
            blackbox::Options options;
            options.fileSize = limit;
            options.stdoutPath = box.path("stdout");
            blackbox::Result result = blackbox::run(box, args, options);
            // Exceeding the limit raises SIGXFSZ, which is deadly by default, so a plain exit has
            // to be shown here too.
            EXPECT_EQ(result.signal, 0);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(box.read("stdout"), "");
        }
    }
}

TEST(GridflipHostile, AFifoWithNoWriterIsAnEmptyFile) {
    if (blackbox::launched()) GTEST_SKIP() << "needs POSIX FIFOs";
    // An empty file yields 0 for each number asked of it. An empty input thus means no squares, an
    // empty output means no moves for square 1, and an answer of 0 is not -1, so the solved square
    // still passes.
    const std::pair<const char*, std::string> cases[] = {
        {"in.txt", expected::trailing},        // no square, and the output goes on
        {"out.txt", expected::wrongMoves(1)},  // the scrambled square left as it is
        {"ans.txt", expected::pass(" 5")},
    };
    for (const auto& [fifo, line] : cases) {
        SCOPED_TRACE(fifo);
        blackbox::Sandbox box;
        passingFiles(box);
        box.mkfifo(fifo);
        blackbox::Options options;
        // Opening a FIFO for reading normally blocks until a writer comes; the time limit turns
        // such a hang into a failure.
        options.timeoutSeconds = 10;
        blackbox::Result result = blackbox::run(box, kArgs, options);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, line);
    }
}

// Running out of memory is the machine's fault: no verdict that blames the
// contestant's output.
TEST(GridflipHostile, OutOfMemoryIsExitStatusOneWithNoVerdict) {
    if (blackbox::launched()) GTEST_SKIP() << "needs RLIMIT_AS";
    // What a run with enough memory looks like, for runShortOfMemory to tell it from one that ran
    // short.
    auto passes = [](const blackbox::Sandbox&, const blackbox::Result& r) {
        return r.status == 0 && r.out == expected::pass(" 5");
    };
    blackbox::Sandbox box;
    std::optional<blackbox::Result> result =
        blackbox::runShortOfMemory(box, kArgs, passingFiles, passes);
    // Has to come before the checks below, which dereference the result.
    if (!result) GTEST_SKIP() << "the program does not run under an address-space limit";
    // An uncaught std::bad_alloc would end in abort and show up here as SIGABRT.
    EXPECT_EQ(result->signal, 0);
    EXPECT_EQ(result->status, 1);
    EXPECT_EQ(result->out, "");
}

}  // namespace
