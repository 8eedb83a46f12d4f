// SPDX-License-Identifier: MIT
// The built linematch run as a process: the verdict table case by case, in
// the order its failures take precedence, and the faults only a real file
// system can produce.
#include "tests/harness/blackbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include "linematch/testing/expected.h"

namespace {

using namespace expected;

std::string line(const std::string& score, const std::string& message) {
    return score + " - " + message + "\r\n";
}

// The run, with standard error kept only without a launcher: an emulator has
// its own chatter.
blackbox::Result judge(const blackbox::Sandbox& box, const std::vector<std::string>& args) {
    blackbox::Result r = blackbox::run(box, args);
    if (blackbox::launched()) r.err.clear();
    return r;
}

struct Case {
    std::string name;
    std::vector<std::string> args;
    std::map<std::string, std::string> files;
    std::string report;
    std::vector<std::string> directories = {};
};

const std::map<std::string, std::string> kBoth = {{"output.txt", "42\r\n"}, {"answer.txt", "42\n"}};
const std::string kEof = "\x1a";  // the end-of-file mark
const std::vector<std::string> kArgs = {"10", "input.txt", "output.txt", "answer.txt"};

TEST(Linematch, WritesEachVerdictOfTheTableInOrderOfPrecedence) {
    const std::string million(1000000, '9');
    const Case cases[] = {
        {"no arguments", {}, kBoth, line("0", kNoAnswerPath)},
        {"three arguments", {"10", "output.txt", "answer.txt"}, kBoth, line("0", kNoAnswerPath)},
        {"an empty argument is not counted",
         {"10", "", "output.txt", "answer.txt"},
         kBoth,
         line("0", kNoAnswerPath)},
        {"score with a trailing blank, no files",
         {"5 ", "input.txt", "output.txt", "answer.txt"},
         {},
         line("0", kBadScore)},
        {"score too large",
         {"2147483648", "input.txt", "output.txt", "answer.txt"},
         kBoth,
         line("0", kBadScore)},
        {"score hexadecimal too large",
         {"$100000000", "input.txt", "output.txt", "answer.txt"},
         kBoth,
         line("0", kBadScore)},
        {"both files missing", kArgs, {}, line("0", kNoOutput)},
        {"output a directory", kArgs, {{"answer.txt", "42"}}, line("0", kNoOutput), {"output.txt"}},
        {"answer missing", kArgs, {{"output.txt", "42"}}, line("0", kNoAnswer)},
        {"answer a directory", kArgs, {{"output.txt", "42"}}, line("0", kNoAnswer), {"answer.txt"}},
        {"lines match", kArgs, kBoth, line("10", kMatch)},
        {"hexadecimal score",
         {"$A", "input.txt", "output.txt", "answer.txt"},
         kBoth,
         line("10", kMatch)},
        {"score with a plus sign",
         {"+7", "input.txt", "output.txt", "answer.txt"},
         kBoth,
         line("7", kMatch)},
        {"score with leading zeros",
         {"007", "input.txt", "output.txt", "answer.txt"},
         kBoth,
         line("7", kMatch)},
        {"score with a 0x prefix",
         {"0x10", "input.txt", "output.txt", "answer.txt"},
         kBoth,
         line("16", kMatch)},
        {"negative score",
         {"-3", "input.txt", "output.txt", "answer.txt"},
         kBoth,
         line("-3", kMatch)},
        {"empty input argument and a fifth one",
         {"7", "", "in", "output.txt", "answer.txt", "x"},
         kBoth,
         line("7", kMatch)},
        {"lines differ",
         kArgs,
         {{"output.txt", "42 \n"}, {"answer.txt", "42\n"}},
         line("0", kDiffer)},
        {"every CR of the first line left out",
         kArgs,
         {{"output.txt", "\r4\r\r2\r\n"}, {"answer.txt", "42"}},
         line("10", kMatch)},
        {"CR inside and 0x1A",
         kArgs,
         {{"output.txt", "4\r2\n"}, {"answer.txt", "42" + kEof + "7"}},
         line("10", kMatch)},
        {"same file twice",
         {"10", "input.txt", "answer.txt", "answer.txt"},
         kBoth,
         line("10", kMatch)},
        {"a million bytes, the last differs",
         kArgs,
         {{"output.txt", million + "8\n"}, {"answer.txt", million + "9\n"}},
         line("0", kDiffer)},
        {"an old report is replaced",
         kArgs,
         {{"report", "stale verdict\r\nand more\r\n"}, {"output.txt", "1"}, {"answer.txt", "2"}},
         line("0", kDiffer)},
        // "report" is open for writing, and emptied, before either is opened:
        // a file the program holds open for writing cannot be opened.
        {"the output is report itself",
         {"10", "input.txt", "report", "answer.txt"},
         {{"report", "42\r\n"}, {"answer.txt", "42"}},
         line("0", kNoOutput)},
        {"the answer is report itself",
         {"10", "input.txt", "output.txt", "report"},
         {{"report", "42\r\n"}, {"output.txt", "42"}},
         line("0", kNoAnswer)},
        {"both are report", {"10", "input.txt", "report", "report"}, {}, line("0", kNoOutput)},
        {"the answer is report by another spelling",
         {"10", "input.txt", "output.txt", "./report"},
         {{"output.txt", ""}},
         line("0", kNoAnswer)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        blackbox::Sandbox box;
        for (const auto& [name, bytes] : c.files) box.write(name, bytes);
        for (const std::string& dir : c.directories) box.mkdir(dir);
        blackbox::Result got = judge(box, c.args);
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(box.read("report"), c.report);
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(got.err, "");
    }
}

TEST(Linematch, ExitsWithOneAndWritesNothingWhenReportIsADirectory) {
    for (const std::vector<std::string>& args : {kArgs, std::vector<std::string>{}}) {
        blackbox::Sandbox box;
        for (const auto& [name, bytes] : kBoth) box.write(name, bytes);
        box.mkdir("report");
        blackbox::Result got = judge(box, args);
        EXPECT_EQ(got.status, 1);
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(got.err, "");
        EXPECT_TRUE(std::filesystem::is_directory(box.path("report")));
        EXPECT_TRUE(std::filesystem::is_empty(box.path("report")));
    }
}

TEST(Linematch, AReportLinkedToADeviceIsExitStatusOne) {
    if (blackbox::launched()) GTEST_SKIP() << "needs /dev/full";
    blackbox::Sandbox box;
    for (const auto& [name, bytes] : kBoth) box.write(name, bytes);
    box.symlink("/dev/full", "report");
    blackbox::Result got = judge(box, kArgs);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "");
}

TEST(Linematch, JudgesAnOutputThatNeverEnds) {
    if (blackbox::launched()) GTEST_SKIP() << "needs /dev/zero";
    // /dev/zero is one endless line of NULs: it differs once the answer ends.
    const std::string longNuls(3 << 20, '\0');
    for (const std::string& answer : {std::string("0\n"), longNuls, longNuls + "\n"}) {
        SCOPED_TRACE(answer.size());
        blackbox::Sandbox box;
        box.write("answer.txt", answer);
        blackbox::Result got = judge(box, {"10", "input.txt", "/dev/zero", "answer.txt"});
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(box.read("report"), line("0", kDiffer));
    }
}

TEST(Linematch, AReadErrorGivesThatFilesCannotOpenLine) {
    if (blackbox::launched()) GTEST_SKIP() << "needs /proc/self/mem";
    // /proc/self/mem opens, but reading at offset 0 fails (EIO).
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"10", "input.txt", "/proc/self/mem", "answer.txt"}, line("0", kNoOutput)},
        {{"10", "input.txt", "output.txt", "/proc/self/mem"}, line("0", kNoAnswer)},
        {{"10", "input.txt", "empty.txt", "/proc/self/mem"}, line("0", kNoAnswer)},
        {{"10", "input.txt", "/proc/self/mem", "/proc/self/mem"}, line("0", kNoOutput)},
    };
    for (const auto& [args, report] : cases) {
        SCOPED_TRACE(args[2] + " " + args[3]);
        blackbox::Sandbox box;
        for (const auto& [name, bytes] : kBoth) box.write(name, bytes);
        box.write("empty.txt", "");
        blackbox::Result got = judge(box, args);
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(box.read("report"), report);
    }
}

}  // namespace

// Hostile surroundings: what a contestant may plant in the working directory,
// and the limits of a judge's set-up.
namespace {

TEST(LinematchHostile, APlantedReportIsNotWrittenThroughAndTheAnswerStays) {
    if (blackbox::launched()) GTEST_SKIP() << "needs POSIX links and FIFOs";
    for (const blackbox::Plant& p : blackbox::kPlants) {
        SCOPED_TRACE(p.what);
        blackbox::Sandbox box;
        box.mkdir("jury");
        box.write("jury/ans", "42\n");
        box.write("out", "");
        p.plant(box, "jury/ans", "report");
        blackbox::Options options;
        options.timeoutSeconds = 10;
        blackbox::Result result = blackbox::run(box, {"7", "in", "out", "jury/ans"}, options);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(box.read("jury/ans"), "42\n");
    }
}

// A judge caps the contestant's output with RLIMIT_FSIZE, and the checker
// inherits it: a verdict cut after four bytes ("10 -") must not stay behind.
TEST(LinematchHostile, AVerdictOverTheFileSizeLimitLeavesAnEmptyReport) {
    if (blackbox::launched()) GTEST_SKIP() << "needs RLIMIT_FSIZE";
    for (rlim_t limit : {0, 4}) {
        SCOPED_TRACE(limit);
        blackbox::Sandbox box;
        for (const auto& [name, bytes] : kBoth) box.write(name, bytes);
        box.write("report", "");
        blackbox::Options options;
        options.fileSize = limit;
        blackbox::Result result = blackbox::run(box, kArgs, options);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(box.read("report"), "");
    }
}

TEST(LinematchHostile, AFifoWithNoWriterIsAnEmptyFile) {
    if (blackbox::launched()) GTEST_SKIP() << "needs POSIX FIFOs";
    const std::pair<const char*, std::string> cases[] = {
        {"output.txt", line("0", kDiffer)},  // an empty line against "42"
        {"answer.txt", line("10", kMatch)},  // against an empty output
    };
    for (const auto& [fifo, report] : cases) {
        SCOPED_TRACE(fifo);
        blackbox::Sandbox box;
        box.write("output.txt", "");
        box.write("answer.txt", "42\n");
        box.mkfifo(fifo);
        blackbox::Options options;
        options.timeoutSeconds = 10;
        EXPECT_EQ(blackbox::run(box, kArgs, options).status, 0);
        EXPECT_EQ(box.read("report"), report);
    }
}

TEST(LinematchHostile, OutOfMemoryIsExitStatusOneWithNoVerdict) {
    if (blackbox::launched()) GTEST_SKIP() << "needs RLIMIT_AS";
    auto setUp = [](const blackbox::Sandbox& box) {
        for (const auto& [name, bytes] : kBoth) box.write(name, bytes);
    };
    auto passes = [](const blackbox::Sandbox& box, const blackbox::Result& r) {
        return r.status == 0 && box.exists("report") && box.read("report") == line("10", kMatch);
    };
    blackbox::Sandbox box;
    std::optional<blackbox::Result> result = blackbox::runShortOfMemory(box, kArgs, setUp, passes);
    if (!result) GTEST_SKIP() << "the program does not run under an address-space limit";
    EXPECT_EQ(result->signal, 0);
    EXPECT_EQ(result->status, 1);
    EXPECT_TRUE(!box.exists("report") || box.read("report").empty());
}

}  // namespace
