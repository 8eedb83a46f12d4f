// SPDX-License-Identifier: MIT
#include "check/run.h"

#include <gtest/gtest.h>

#include <optional>
#include <type_traits>

#include "check/judge.h"
#include "check/testing/expected.h"
#include "platform/testing/memory_io.h"
#include "tests/harness/test_name.h"

namespace {

using namespace expected;

// Builds the whole report for a verdict that earns nothing. The score field is a fixed " 0", so
// the expected line is the same whether argument 1 was "5", "100" or not a number at all.
std::string zero(const std::string& message) {
    return " 0 - " + message + "\r\n";
}

struct Outcome {
    std::string report;  // "<none>" when no report was created
    int status;
};

// Runs the core on argument 1 and the output and answer files; an absent
// file is passed as std::nullopt.
Outcome judge(const std::string& score, std::optional<std::string> output,
              std::optional<std::string> answer, std::size_t chunk = 1 << 16) {
    // Each call gets its own in-memory files, so no report can carry over from one row or chunk
    // size to the next.
    testio::MemoryIo io;
    io.chunk = chunk;
    // An absent file gets no entry at all, while an empty string makes an empty file. The two lead
    // to different verdicts: two empty files pass, a missing one is reported by name.
    if (output) io.files["out.txt"] = *output;
    if (answer) io.files["ans.txt"] = *answer;
    // "in.txt" is named here but never put into io.files, so every row also shows that the verdict
    // does not depend on argument 2.
    int status = check::run({score, "in.txt", "out.txt", "ans.txt"}, io);
    // Looked up with find, because operator[] would insert an empty entry and a report that was
    // never created would look like an empty one.
    auto report = io.files.find("report");
    return {report == io.files.end() ? "<none>" : report->second, status};
}

// One row of the table. The report is compared whole, padding and line end included.
struct Case {
    const char* name;
    std::string score;
    std::optional<std::string> output, answer;
    std::string report;
};

// When a pair has more than one thing wrong, the rows fix which wins: count, then unreadable, then
// difference. Output "1 a" against "1" is a count error because the answer has ended at pair 2;
// against "1 2" it is unreadable at 2. "3abc" gives the integer 3 first and becomes unreadable
// only as the next item, hence place 4 for "1 2 3abc" against "1 2 3 4".
const Case kCases[] = {
    // Score field: two characters right-aligned, the value not the text.
    {"score 10", "10", "1", "1", "10 - " + kPass + "\r\n"},
    {"score 5", "5", "1", "1", " 5 - " + kPass + "\r\n"},
    {"score 100", "100", "1", "1", "100 - " + kPass + "\r\n"},
    {"score 0 on a pass", "0", "1", "1", " 0 - " + kPass + "\r\n"},
    {"negative score", "-3", "1", "1", "-3 - " + kPass + "\r\n"},
    {"score is the leading integer", " +7.5", "", "", " 7 - " + kPass + "\r\n"},
    {"score with leading zeros", "0002147483647", "", "", "2147483647 - " + kPass + "\r\n"},
    {"lowest score", "-2147483648", "", "", "-2147483648 - " + kPass + "\r\n"},
    // Argument 1 that gives no 32-bit integer.
    {"score is a word", "abc", "1", "1", zero(kMaxScore)},
    {"score is a word and no files", "abc", std::nullopt, std::nullopt, zero(kMaxScore)},
    {"score is empty", "", "1", "1", zero(kMaxScore)},
    {"score is blank", " \t ", "1", "1", zero(kMaxScore)},
    {"score is a lone sign", "+", "1", "1", zero(kMaxScore)},
    {"score above 32 bits", "2147483648", "1", "1", zero(kMaxScore)},
    {"score below 32 bits", "-2147483649", "1", "1", zero(kMaxScore)},
    {"score far above 32 bits", "99999999999999999999", "1", "1", zero(kMaxScore)},
    // Files that cannot be opened.
    {"no output file", "5", std::nullopt, "1", zero(kOutputFile)},
    {"no answer file", "5", "1", std::nullopt, zero(kAnswerFile)},
    {"neither file", "5", std::nullopt, std::nullopt, zero(kOutputFile)},
    // The sequences.
    {"both empty", "5", "", "", " 5 - " + kPass + "\r\n"},
    {"only white space", "5", " \r\n\t", "\n\n", " 5 - " + kPass + "\r\n"},
    {"other layout", "5", "1\n2\n3\n-4\n", "  01 +2\t3\r\n\r\n-4", " 5 - " + kPass + "\r\n"},
    {"sign right after an integer", "5", "1-2", "1 -2", " 5 - " + kPass + "\r\n"},
    {"one short", "5", "1 2", "1 2 3", zero(kCount)},
    {"one long", "5", "1 2 3", "1 2", zero(kCount)},
    {"third differs, junk after", "5", "1 2 4 junk", "1 2 3 \x01\x02", zero(difference("3"))},
    {"letter at place 2", "5", "1 a", "1 2", zero(unreadable("2"))},
    {"letter where the answer ended", "5", "1 a", "1", zero(kCount)},
    {"digits then letters", "5", "1 2 3abc", "1 2 3 4", zero(unreadable("4"))},
    {"digits then letters, answer ends", "5", "1 2 3abc", "1 2 3", zero(kCount)},
    {"output ends, answer has junk", "5", "1", "1 x", zero(kCount)},
    {"answer item not an integer", "5", "1 2", "1 x", zero(difference("2"))},
    {"answer item not an integer first", "5", "7", "x", zero(difference("1"))},
    {"both items not integers", "5", "x", "y", zero(unreadable("1"))},
    {"values beyond 32 bits differ", "5", "4294967297", "1", zero(difference("1"))},
    {"values beyond 64 bits compare exactly", "5", "-0001234567890123456789012345678901234567890",
     "-1234567890123456789012345678901234567890", " 5 - " + kPass + "\r\n"},
    {"long values differ in the last digit", "5", "1234567890123456789012345678901234567890",
     "1234567890123456789012345678901234567891", zero(difference("1"))},
    {"minus zero is zero", "5", "-0 +0 00", "0 0 -000", " 5 - " + kPass + "\r\n"},
    {"Ctrl-Z ends the output", "5", "1 2\x1a 3", "1 2", " 5 - " + kPass + "\r\n"},
    {"Ctrl-Z ends the answer", "5", "1 2",
     "1 2\x1a"
     "x",
     " 5 - " + kPass + "\r\n"},
};

// The pair number must count past 2^32: a file of that many one-digit
// integers is only 8 GiB. Too long to run here, so the type is pinned.
static_assert(std::is_same_v<decltype(check::Comparison::place), std::uint64_t>);

// Failure messages name the case.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class RunTable : public testing::TestWithParam<Case> {};

TEST_P(RunTable, WritesTheVerdictLine) {
    const Case& c = GetParam();
    // The verdict must not depend on where reads are cut. Pieces of 1 split every longer token,
    // and 65536 holds any row whole. Pieces of 3 cut "  01 +2" after "  0" and again after the
    // plus sign, parting a leading zero and a sign from their digits.
    for (std::size_t chunk : {1, 3, 65536}) {
        Outcome run = judge(c.score, c.output, c.answer, chunk);
        EXPECT_EQ(run.report, c.report) << "chunk " << chunk;
        // Lost points are no failure of the run: the status stays 0 as long as the report was
        // delivered.
        EXPECT_EQ(run.status, 0);
    }
}

// GoogleTest needs test names that are unique within the suite and free of spaces, so two rows
// must not share a name.
INSTANTIATE_TEST_SUITE_P(Verdicts, RunTable, testing::ValuesIn(kCases), blackbox::RowName{});

TEST(Run, WrongArgumentCountWritesUsageAndLeavesReportAlone) {
    // Four arguments are expected; these counts lie on both sides of that.
    for (std::size_t count : {0, 3, 5}) {
        testio::MemoryIo io;
        io.files["report"] = "old verdict";
        int status = check::run(std::vector<std::string>(count, "1"), io);
        EXPECT_EQ(io.out, kUsage);
        EXPECT_EQ(io.files["report"], "old verdict");
        EXPECT_EQ(status, 0);
    }
    testio::MemoryIo io;
    // With a wrong count the usage text is the only result, so failing to print it has to show in
    // the status.
    io.failStdout = true;
    EXPECT_EQ(check::run({"1", "2", "3"}, io), 1);
}

TEST(Run, ReportReplacesAnOlderOneAndStdoutStaysEmpty) {
    testio::MemoryIo io;
    io.files["report"] = "an older, longer verdict line\r\n";
    io.files["out.txt"] = io.files["ans.txt"] = "1";
    EXPECT_EQ(check::run({"7", "in.txt", "out.txt", "ans.txt"}, io), 0);
    EXPECT_EQ(io.files["report"], " 7 - " + kPass + "\r\n");
    EXPECT_EQ(io.out, "");
}

// The verdict is the only thing the judge gets: when it cannot be delivered
// the run must not look like a success.
TEST(Run, UndeliveredVerdictIsExitStatusOne) {
    // Argument 1 is bad and no file exists, yet the status is 1 and not the 0 of a delivered zero
    // verdict.
    testio::MemoryIo cannotCreate;
    cannotCreate.unwritable.insert("report");
    EXPECT_EQ(check::run({"abc", "in", "out", "ans"}, cannotCreate), 1);
    EXPECT_EQ(cannotCreate.opened, 0);  // created before argument 1 is even looked at

    // Here the report can be created and the files are equal, so only the failing write can cause
    // the 1.
    testio::MemoryIo cannotWrite;
    cannotWrite.files["out"] = cannotWrite.files["ans"] = "1";
    cannotWrite.failWrites = true;
    EXPECT_EQ(check::run({"5", "in", "out", "ans"}, cannotWrite), 1);
}

TEST(Run, OpensOnlyWhatTheVerdictNeeds) {
    // All three files exist, so a needless open would succeed and be counted. Creating the report
    // does not count as an open.
    testio::MemoryIo badScore;
    badScore.files["out"] = badScore.files["ans"] = badScore.files["in"] = "1";
    check::run({"x", "in", "out", "ans"}, badScore);
    EXPECT_EQ(badScore.opened, 0);

    // The output is tried first; once it is missing, the answer that does exist is left alone.
    testio::MemoryIo noOutput;
    noOutput.files["ans"] = noOutput.files["in"] = "1";
    check::run({"5", "in", "out", "ans"}, noOutput);
    EXPECT_EQ(noOutput.opened, 0);

    testio::MemoryIo pass;  // argument 2 is never opened
    pass.files["out"] = pass.files["ans"] = pass.files["in"] = "1";
    check::run({"5", "in", "out", "ans"}, pass);
    EXPECT_EQ(pass.opened, 2);
}

TEST(Run, DirectoriesCannotBeOpened) {
    testio::MemoryIo io;
    // The entry makes the name exist, so it is the directory mark that must make opening fail.
    io.files["dir"] = "";
    io.directories.insert("dir");
    io.files["f"] = "1";
    check::run({"5", "in", "dir", "f"}, io);
    EXPECT_EQ(io.files["report"], zero(kOutputFile));
    check::run({"5", "in", "f", "dir"}, io);
    EXPECT_EQ(io.files["report"], zero(kAnswerFile));
}

// A read error is never taken for the end of the file, which could pass.
TEST(Run, ReadErrorNamesItsFile) {
    // The read of the file named by failing breaks at byte offset at.
    struct Case {
        std::string output, answer;
        const char* failing;
        std::size_t at;
        std::string report;
    };
    // One token of 200 digits, so an error at offset 150 falls inside it. Even against "5" the
    // read error wins, because the number was never read to its end.
    const std::string longNumber(200, '7');
    // The last row is the opposite case: pair 2 is 5 against 6, and the first block of 65536 bytes
    // ends before the error at 70000, so the difference is decided without reaching it.
    const Case cases[] = {
        {"1 2", "1 2", "out", 0, zero(kOutputFile)},
        {"1 2", "1 2", "ans", 0, zero(kAnswerFile)},
        {"1 2", "1 2", "out", 2, zero(kOutputFile)},  // after the first pair
        {"1 2", "1 2", "ans", 3, zero(kAnswerFile)},  // inside the last number's block
        {"1 2", "1", "ans", 1, zero(kAnswerFile)},    // not the count message
        {longNumber, longNumber, "out", 150, zero(kOutputFile)},
        {longNumber, longNumber, "ans", 150, zero(kAnswerFile)},
        {longNumber, "5", "out", 150, zero(kOutputFile)},
        {"1 5 " + std::string(100000, '9'), "1 6", "out", 70000, zero(difference("2"))},
    };
    for (const auto& c : cases)
        for (std::size_t chunk : {1, 65536}) {
            testio::MemoryIo io;
            io.chunk = chunk;
            io.files["out"] = c.output;
            io.files["ans"] = c.answer;
            io.failAt[c.failing] = c.at;
            // A read error is still a verdict that was delivered, hence status 0.
            EXPECT_EQ(check::run({"5", "in", "out", "ans"}, io), 0);
            EXPECT_EQ(io.files["report"], c.report)
                << c.failing << " fails at " << c.at << ", chunk " << chunk;
        }
}

}  // namespace
