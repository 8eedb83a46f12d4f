// SPDX-License-Identifier: MIT
// The built program run as a process, as the judge runs it.
#include "tests/harness/blackbox.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <optional>

#include "check/testing/expected.h"
#include "tests/harness/test_name.h"

namespace {

using namespace expected;

// A marker rather than file content: the test body compares Case::report with it and then asks for
// the file to be absent.
const std::string kNone = "<no report>";

// Builds the whole expected report, line end included. The caller pads the score to two characters
// itself, as in " 7".
std::string line(const std::string& score, const std::string& message) {
    return score + " - " + message + "\r\n";
}

// One run of the program: the files laid out beforehand, the arguments, and what must be found
// afterwards. A row that stops at the report expects nothing on standard output and exit status 0.
struct Case {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> files;  // a value of "/" makes a directory
    std::string report;                        // kNone: no file "report" afterwards
    std::string out{};                         // standard output
    int status = 0;
    bool posixOnly = false;  // [ is no wildcard for the Windows runtime
};

// The same three integers in two layouts, spaces and a final CR LF against bare LFs and no last
// line end, so a pass also depends on white space not being compared.
const std::map<std::string, std::string> kEqual = {{"out.txt", "1 2 3\r\n"},
                                                   {"ans.txt", "1\n2\n3"}};
// kEqual holds no in.txt, yet rows using both expect a pass: the input's name counts as an
// argument, but the file need not exist.
const std::vector<std::string> kArgs = {"10", "in.txt", "out.txt", "ans.txt"};

// Differs from kArgs in the maximum score alone, so such a row tests how argument 1 is parsed.
std::vector<std::string> withScore(const std::string& score) {
    return {score, "in.txt", "out.txt", "ans.txt"};
}

// Rows that skip `out` to set a later member use designated initialisers. A pass earns the parsed
// maximum, so "0x10" passes with " 0", the score of a failure; there only the message tells the
// two apart.
const Case kCases[] = {
    {"usage for three arguments", {"10", "out.txt", "ans.txt"}, kEqual, kNone, kUsage},
    {"usage for five arguments",
     {"10", "in.txt", "out.txt", "ans.txt", "x"},
     kEqual,
     kNone,
     kUsage},
    {"usage for none", {}, {}, kNone, kUsage},
    {"usage leaves an old report", {"10"}, {{"report", "old"}}, "old", kUsage},
    {"pass", kArgs, kEqual, line("10", kPass)},
    {"pass replaces an old report",
     kArgs,
     {{"out.txt", "5"}, {"ans.txt", "5"}, {"report", "a much longer old verdict\r\n"}},
     line("10", kPass)},
    {"pass with a one-digit score", withScore("7"), kEqual, line(" 7", kPass)},
    {"count", kArgs, {{"out.txt", "1 2"}, {"ans.txt", "1 2 3"}}, line(" 0", kCount)},
    {"unreadable item",
     kArgs,
     {{"out.txt", "1 2 three"}, {"ans.txt", "1 2 3"}},
     line(" 0", unreadable("3"))},
    {"difference",
     kArgs,
     {{"out.txt", "1 2 4"}, {"ans.txt", "1 2 3"}},
     line(" 0", difference("3"))},
    // The maximum score is read as "%d" reads a leading decimal integer.
    {"max score with a plus sign and zeros", withScore("+007"), kEqual, line(" 7", kPass)},
    {"max score 0x10 is its leading 0", withScore("0x10"), kEqual, line(" 0", kPass)},
    {"max score with a tail", withScore("12abc"), kEqual, line("12", kPass)},
    {"max score hexadecimal with $", withScore("$A"), kEqual, line(" 0", kMaxScore)},
    {"max score not an integer", withScore("abc"), kEqual, line(" 0", kMaxScore)},
    {"max score empty", withScore(""), kEqual, line(" 0", kMaxScore)},
    {"max score blank", withScore("  "), kEqual, line(" 0", kMaxScore)},
    {"max score beyond 32 bits", withScore("2147483648"), kEqual, line(" 0", kMaxScore)},
    {"no output file", kArgs, {{"ans.txt", "1"}}, line(" 0", kOutputFile)},
    {"no answer file", kArgs, {{"out.txt", "1"}}, line(" 0", kAnswerFile)},
    {"output is a directory", kArgs, {{"out.txt", "/"}, {"ans.txt", "1"}}, line(" 0", kOutputFile)},
    {"answer is a directory", kArgs, {{"out.txt", "1"}, {"ans.txt", "/"}}, line(" 0", kAnswerFile)},
    {.name = "report cannot be created",
     .args = kArgs,
     .files = {{"out.txt", "1"}, {"ans.txt", "1"}, {"report", "/"}},
     .report = "/",
     .status = 1},
    {"values beyond 32 bits",
     kArgs,
     {{"out.txt", "4294967297"}, {"ans.txt", "1"}},
     line(" 0", difference("1"))},
    {"long values by exact value",
     kArgs,
     {{"out.txt", "+000123456789012345678901234567890123456789 -0"},
      {"ans.txt", "123456789012345678901234567890123456789 0"}},
     line("10", kPass)},
    {"answer item not an integer",
     kArgs,
     {{"out.txt", "1 2"}, {"ans.txt", "1 ?"}},
     line(" 0", difference("2"))},
    {"Ctrl-Z ends a file",
     kArgs,
     {{"out.txt", "1 2 3\x1a garbage"}, {"ans.txt", "1 2 3"}},
     line("10", kPass)},
    {"empty argument counts", {"10", "", "out.txt", "ans.txt"}, kEqual, line("10", kPass)},
    {"empty last argument is the answer",
     {"10", "in.txt", "out.txt", ""},
     kEqual,
     line(" 0", kAnswerFile)},
    // Wildcards that match existing files are expanded before counting.
    {"pattern for one file each",
     {"10", "in*", "o?t.txt", "an?.txt"},
     {{"in.txt", ""}, {"out.txt", "4 5"}, {"ans.txt", "4 5"}},
     line("10", kPass)},
    {.name = "bracket pattern for one file",
     .args = {"10", "in.txt", "out.txt", "an[s].txt"},
     .files = {{"out.txt", "4 5"}, {"ans.txt", "4 5"}},
     .report = line("10", kPass),
     .posixOnly = true},
    {"pattern matching nothing stays",
     {"10", "nothing*", "out.txt", "ans.txt"},
     kEqual,
     line("10", kPass)},
    {"pattern for two files shifts the count",
     {"10", "*.in", "out.txt", "ans.txt"},
     {{"a.in", ""}, {"b.in", ""}, {"out.txt", "1"}, {"ans.txt", "1"}},
     kNone,
     kUsage},
    {"pattern for two files fills two places",
     {"10", "in.txt", "?.txt"},
     {{"a.txt", "1 2"}, {"b.txt", "1 2 3"}},
     line(" 0", kCount)},
    {.name = "bracket pattern for two files",
     .args = {"10", "in.txt", "[ab].txt"},
     .files = {{"a.txt", "1 2"}, {"b.txt", "1 2 3"}},
     .report = line(" 0", kCount),
     .posixOnly = true},
};

// Failure messages name the case.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Verdicts : public testing::TestWithParam<Case> {};

TEST_P(Verdicts, ReportAndExitStatus) {
    const Case& c = GetParam();
    // With brackets left unexpanded, "[ab].txt" would stay one argument, making three in all, and
    // the program would print the usage text instead of a verdict.
    if (c.posixOnly && blackbox::launched()) GTEST_SKIP() << "POSIX wildcard";
    blackbox::Sandbox box;
    // The files must stand before the run starts, because the wildcards are matched against them
    // and an old "report" has to be there to be replaced.
    for (const auto& [name, bytes] : c.files)
        if (bytes == "/")
            box.mkdir(name);
        else
            box.write(name, bytes);
    blackbox::Result result = blackbox::run(box, c.args);
    // These are EXPECTs, not ASSERTs, so a wrong exit status still lets the output and the report
    // be checked for the same row.
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    // "/" and kNone are markers, so both are sorted out before the last branch compares the
    // report's bytes.
    if (c.report == "/")
        EXPECT_FALSE(box.exists("report/x"));  // still the directory, nothing written into it
    else if (c.report == kNone)
        EXPECT_FALSE(box.exists("report"));
    else
        EXPECT_EQ(box.read("report"), c.report);
}

// Each row becomes a test of its own, so one failure does not hide the rows after it; the last
// argument generates the test names.
INSTANTIATE_TEST_SUITE_P(Check, Verdicts, testing::ValuesIn(kCases), blackbox::RowName{});

// Many blocks through the real file reads: the pair number counts every
// integer, also those skipped as equal bytes.
TEST(Check, LargeFilesDecideAtTheRightPair) {
    blackbox::Sandbox box;
    std::string text;
    // The product wraps at 32 bits, so the values look scattered but are the same on each run: i =
    // 1 gives 2654435761, i = 2 gives 1013904226. A CR LF follows every seventh integer, starting
    // with the first. The text comes to roughly 4 MB, far more than one block.
    for (int i = 0; i < 400000; ++i)
        text += std::to_string(i * 2654435761u % 4000000007u) + (i % 7 ? " " : "\r\n");
    // Only the last integer differs. 400000 equal pairs come before it, so the verdict must name
    // pair 400001, and a shortcut that miscounts by one fails here.
    box.write("out.txt", text + "5\n");
    box.write("ans.txt", text + "6\n");
    // A wrong output is still a delivered verdict, hence exit status 0.
    EXPECT_EQ(blackbox::run(box, kArgs).status, 0);
    EXPECT_EQ(box.read("report"), line(" 0", difference("400001")));
}

// Cases only a POSIX system can set up.
TEST(CheckPosix, AReportLinkedToADeviceIsExitStatusOne) {
    if (blackbox::launched()) GTEST_SKIP() << "needs /dev/full";
    blackbox::Sandbox box;
    box.write("out.txt", "1");
    box.write("ans.txt", "1");
    // Writes to /dev/full fail for lack of space. Exit status 1 is due wherever the program gives
    // up: in creating the report, writing it or closing it.
    box.symlink("/dev/full", "report");
    EXPECT_EQ(blackbox::run(box, kArgs).status, 1);
}

TEST(CheckPosix, UsageLostInWritingIsExitStatusOne) {
    if (blackbox::launched()) GTEST_SKIP() << "needs /dev/full";
    blackbox::Sandbox box;
    blackbox::Options options;
    // One argument takes run() to the usage text, whose write then fails on this device; the
    // failure must reach the exit status.
    options.stdoutPath = "/dev/full";
    EXPECT_EQ(blackbox::run(box, {"1"}, options).status, 1);
}

TEST(CheckPosix, ReadErrorIsNoEndOfFile) {
    if (blackbox::launched()) GTEST_SKIP() << "needs /proc/self/mem";
    blackbox::Sandbox box;
    // Both regular files are empty, so a read error mistaken for the end of the file would compare
    // empty with empty and pass.
    box.write("ans.txt", "");
    box.write("out.txt", "");
    // /proc/self/mem can be opened, but reading it from offset 0 fails, as nothing is mapped at
    // that address. The failure thus comes from the read and not from the open.
    EXPECT_EQ(blackbox::run(box, {"10", "in", "/proc/self/mem", "ans.txt"}).status, 0);
    EXPECT_EQ(box.read("report"), line(" 0", kOutputFile));
    EXPECT_EQ(blackbox::run(box, {"10", "in", "out.txt", "/proc/self/mem"}).status, 0);
    EXPECT_EQ(box.read("report"), line(" 0", kAnswerFile));
}

TEST(CheckPosix, UnreadableOutputFile) {
    if (blackbox::launched()) GTEST_SKIP() << "needs permission bits";
    blackbox::Sandbox box;
    box.write("out.txt", "1");
    box.write("ans.txt", "1");
    ::chmod(box.path("out.txt").c_str(), 0);
    // Mode 0 does not keep root from reading, so the test tries the file itself and skips if it
    // opens.
    if (std::ifstream(box.path("out.txt"))) GTEST_SKIP() << "permission bits do not bind this user";
    EXPECT_EQ(blackbox::run(box, kArgs).status, 0);
    EXPECT_EQ(box.read("report"), line(" 0", kOutputFile));
}

TEST(CheckPosix, LinkedFilesAreRead) {
    if (blackbox::launched()) GTEST_SKIP() << "needs symbolic links";
    blackbox::Sandbox box;
    box.write("real.txt", "3 1 4 1 5");
    // This link's target is spelt as box.path() gives it, the next one's as a bare name, which is
    // resolved from the link's own directory. Both lead to the same bytes, hence the pass.
    box.symlink(box.path("real.txt"), "out.txt");
    box.symlink("real.txt", "ans.txt");
    EXPECT_EQ(blackbox::run(box, kArgs).status, 0);
    EXPECT_EQ(box.read("report"), line("10", kPass));
}

}  // namespace

// Hostile surroundings: what a contestant may plant in the working directory,
// and the limits and pipes of a judge's set-up.
namespace {

const std::vector<std::string> kJuryArgs = {"7", "in", "out", "jury/ans"};

// An absent report and an empty one count alike: run() creates the file before it judges, so a run
// that breaks off may leave either, depending on how far it came.
bool noVerdict(const blackbox::Sandbox& box) {
    return !box.exists("report") || box.read("report").empty();
}

TEST(CheckHostile, APlantedReportIsNotWrittenThroughAndTheAnswerStays) {
    if (blackbox::launched()) GTEST_SKIP() << "needs POSIX links and FIFOs";
    for (const blackbox::Plant& p : blackbox::kPlants) {
        SCOPED_TRACE(p.what);
        blackbox::Sandbox box;
        box.mkdir("jury");
        box.write("jury/ans", "42 17");
        // An empty output against two integers would get an ordinary count verdict with exit
        // status 0, so the status 1 expected below is owed to the planted report.
        box.write("out", "");
        p.plant(box, "jury/ans", "report");
        blackbox::Options options;
        // Opening a FIFO can wait for the other end without limit; the timeout keeps such a wait
        // from hanging the whole test.
        options.timeoutSeconds = 10;
        blackbox::Result result = blackbox::run(box, kJuryArgs, options);
        EXPECT_EQ(result.status, 1);
        // The status alone would not do: a program that emptied the answer through a link and then
        // failed would return 1 as well.
        EXPECT_EQ(box.read("jury/ans"), "42 17");
    }
}

TEST(CheckHostile, UsageToAPipeNobodyReadsIsExitStatusOne) {
    if (blackbox::launched()) GTEST_SKIP() << "needs a POSIX pipe";
    blackbox::Sandbox box;
    blackbox::Options options;
    options.stdoutReaderGone = true;
    blackbox::Result result = blackbox::run(box, {"1"}, options);
    // Writing to a pipe without a reader raises SIGPIPE, which by default kills the process.
    // Signal 0 with status 1 asks that the program outlive it and report the loss itself.
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 1);
}

// A judge caps the contestant's output with RLIMIT_FSIZE, and the checker
// inherits it: a verdict cut after four bytes (" 7 -") must not stay behind.
TEST(CheckHostile, AVerdictOverTheFileSizeLimitLeavesAnEmptyReport) {
    if (blackbox::launched()) GTEST_SKIP() << "needs RLIMIT_FSIZE";
    // With 0 not even the first byte fits; with 4 a write can succeed in part, which leaves a
    // piece of the verdict to be removed.
    for (rlim_t limit : {0, 4}) {
        SCOPED_TRACE(limit);
        blackbox::Sandbox box;
        box.write("out.txt", "1");
        box.write("ans.txt", "1");
        box.write("report", "");
        blackbox::Options options;
        options.fileSize = limit;
        blackbox::Result result = blackbox::run(box, withScore("7"), options);
        // Exceeding the limit raises SIGXFSZ, which ends a process by default, so its absence is
        // checked apart from the status.
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(box.read("report"), "");
    }
}

TEST(CheckHostile, AFifoWithNoWriterIsAnEmptyFile) {
    if (blackbox::launched()) GTEST_SKIP() << "needs POSIX FIFOs";
    const std::pair<const char*, std::string> cases[] = {
        {"out.txt", line(" 0", kCount)},  // against the answer "1 2"
        {"ans.txt", line("10", kPass)},   // against the empty output
    };
    for (const auto& [fifo, report] : cases) {
        SCOPED_TRACE(fifo);
        blackbox::Sandbox box;
        box.write("out.txt", "");
        box.write("ans.txt", "1 2");
        // The pass expected for ans.txt rests on the FIFO taking the place of the "1 2" just
        // written; were that still read, the verdict would be a count.
        box.mkfifo(fifo);
        blackbox::Options options;
        // A blocking open of a FIFO for reading waits for a writer, and none ever comes here, so a
        // program that waits runs into this limit.
        options.timeoutSeconds = 10;
        EXPECT_EQ(blackbox::run(box, kArgs, options).status, 0);
        EXPECT_EQ(box.read("report"), report);
    }
}

TEST(CheckHostile, OutOfMemoryIsExitStatusOneWithNoVerdict) {
    if (blackbox::launched()) GTEST_SKIP() << "needs RLIMIT_AS";
    auto setUp = [](const blackbox::Sandbox& box) {
        for (const auto& [name, bytes] : kEqual) box.write(name, bytes);
    };
    auto passes = [](const blackbox::Sandbox& box, const blackbox::Result& r) {
        // exists() is asked before read(), so a run without a report counts as not passing and no
        // missing file is read.
        return r.status == 0 && box.exists("report") && box.read("report") == line("10", kPass);
    };
    blackbox::Sandbox box;
    std::optional<blackbox::Result> result = blackbox::runShortOfMemory(box, kArgs, setUp, passes);
    // This has to come before the dereferences below, since an empty optional holds no run to look
    // at.
    if (!result) GTEST_SKIP() << "the program does not run under an address-space limit";
    // Running out of memory must end in a normal exit: an uncaught std::bad_alloc would abort the
    // process and show up as a signal.
    EXPECT_EQ(result->signal, 0);
    EXPECT_EQ(result->status, 1);
    EXPECT_TRUE(noVerdict(box));
}

// "report" named as the output: emptied first, so read as an empty file, by
// every build alike (on Windows, too, the program's own handle on "report"
// must not keep it from opening the file for reading).
TEST(CheckHostile, ReportAsTheOutputIsReadEmpty) {
    blackbox::Sandbox box;
    // The old bytes equal the answer, so a pass would reveal that they had been read. Emptied
    // first, the output has no integer against the answer's two, which makes the verdict a count.
    box.write("report", "1 2");
    box.write("ans.txt", "1 2");
    EXPECT_EQ(blackbox::run(box, {"10", "in.txt", "report", "ans.txt"}).status, 0);
    EXPECT_EQ(box.read("report"), line(" 0", kCount));
}

}  // namespace
