// SPDX-License-Identifier: MIT
// The three cores under a convention, in-process: the class each gives its
// verdicts, and the diagnosis of where each decided.
#include <gtest/gtest.h>

#include "adapters/diagnosis.h"
#include "adapters/driver.h"
#include "adapters/encoding.h"
#include "adapters/testing/fake_core.h"
#include "check/judge.h"
#include "gridflip/judge.h"
#include "linematch/judge.h"

namespace {

// One row of a table: the judge to call, the contents of its three files and what must come back.
// The tables fill the fields by position, so a field put in the middle would shift the values of
// the existing rows.
struct Case {
    const char* name;
    adapters::Judge judge;
    std::string input, output, answer;
    int status;       // ejudge: 0 ok, 5 wrong answer, 4 presentation error, 6 check failed
    std::string err;  // the message, then the diagnosis
};

// The class as an ejudge status and what the jury reads: the message, then
// the diagnosis, each on its line.
void expectCases(const std::vector<Case>& cases) {
    // Indexed by the number behind result.kind, so the order must follow that enumeration: 1 gives
    // 5 and 2 gives 4, which is why the statuses do not ascend.
    static constexpr int ejudgeStatus[] = {0, 5, 4, 6};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh set of in-memory files for each row, so that nothing is left over from the row
        // before.
        testio::MemoryIo io;
        io.files["in"] = c.input;
        io.files["out"] = c.output;
        io.files["ans"] = c.answer;
        judgement::Test test{1, "in", "out", "ans"};
        test.positions = true;
        const judgement::Result result = c.judge(test, io);
        EXPECT_EQ(ejudgeStatus[static_cast<int>(result.kind)], c.status);
        // Converted because the expected texts below are compared as UTF-8.
        std::string jury = adapters::utf8FromCp1251(result.message) + "\n";
        const std::string diagnosis = adapters::diagnose(result);
        // An empty diagnosis adds no line, not even a blank one.
        if (!diagnosis.empty()) jury += diagnosis + "\n";
        EXPECT_EQ(jury, c.err);
    }
}

const std::string kSquare = "1\n1\n1 1\n1 1\n";  // one square, N = 1, uniform already

// Items, moves and characters count from 1, offsets from 0. In "1 2\n3 40\n" the fourth item
// starts at offset 6. In "2\n+1\n-3\n" the second move starts at offset 5, and its index 3 exceeds
// 2N = 2. "12345" and "12355" part at character 4, which is offset 3, and the rest of each line is
// quoted.
TEST(Cores, WhereEachProgramDecided) {
    expectCases({
        {"check", check::judge, "", "1 2\n3 40\n", "1 2\n3 4\n", 5,
         "Різні числа на 4-ому місці!\nitem 4: the integers differ; output \"40\" at offset 6, "
         "line 2; answer \"4\" at offset 6, line 2\n"},
        {"gridflip", gridflip::judge, kSquare, "2\n+1\n-3\n", "0\n", 4,
         "Невірний формат виводу, номер рядка або стовпчика поза межами, квадрат 1 | Wrong "
         "output format. Number of column or row turned out to be out of range, square #1\n"
         "square 1, move 2: index 3 is outside 1..2; output \"-3\" at offset 5, line 3\n"},
        {"linematch", linematch::judge, "", "12345\n", "12355\n", 5,
         "числа різні\nfirst difference at character 4 of the line; output \"45\" at offset 3, "
         "line 1; answer \"55\" at offset 3, line 1\n"},
    });
}

// The same message can come with either status, so the status and the diagnosis tell whose file is
// at fault: a bad answer or input gives 6, while the last two rows, with a bad output, give 4.
TEST(Cores, JuryFaultsAreJudgeErrors) {
    expectCases({
        {"check: the answer's item is no integer", check::judge, "", "1 2\n", "1 x\n", 6,
         "Різні числа на 2-ому місці!\nitem 2: the answer's item is no integer; output \"2\" at "
         "offset 2, line 1; answer \"x\" at offset 2, line 1\n"},
        {"gridflip: the answer holds no number", gridflip::judge, kSquare, "0\n", "none\n", 6,
         "Невірний формат виводу | Wrong output format\nsquare 1: the answer holds a word "
         "that is no number where one is due; answer \"none\" at offset 0, line 1\n"},
        {"gridflip: N above 100 in the input", gridflip::judge, "1\n101\n", "0\n", "0\n", 6,
         "Невірний формат виводу | Wrong output format\nsquare 1: the input's N = 101 is above "
         "100; input \"101\" at offset 2, line 2\n"},
        {"gridflip: the output holds no number", gridflip::judge, kSquare, "zero\n", "0\n", 4,
         "Невірний формат виводу | Wrong output format\nsquare 1: the output holds a word "
         "that is no number where one is due; output \"zero\" at offset 0, line 1\n"},
        {"gridflip: trailing white space", gridflip::judge, kSquare, "0\n\r\n", "0\n", 4,
         "Невірний формат виводу, непередбачені дані у кінці файлу | Wrong output format. "
         "Unexpected data in the end of file\nthe output goes on after the last square; output "
         "\"\" at offset 2, line 2; trailing data after the last item of the output\n"},
    });
}

}  // namespace

namespace {

// With N = 2 a quarter is 2 by 2 cells. As given, the top-right one holds 2 2 over 2 3. A move on
// column 4 can disturb just the right-hand quarters, and one on row 3 just the lower ones, so the
// quarter named shows which line was moved.
TEST(Cores, GridflipNamesTheQuarterThatIsNotUniform) {
    const std::string wrongMoves =
        "Невірна відповідь для квадрату 1. Послідовність ходів не приводить до потрібного "
        "результату | Wrong answer. Solution is wrong for square #1\n";
    // The line quoted is the last one read for the square: the count when there are no moves,
    // otherwise the last move.
    expectCases({
        {"as given", gridflip::judge, "1\n2\n1 1 2 2\n1 1 2 3\n4 4 5 5\n4 4 5 5\n", "0\n", "0\n", 5,
         wrongMoves + "square 1: after 0 moves the top-right quarter is not uniform; output "
                      "\"0\" at offset 0, line 1\n"},
        {"after a column move", gridflip::judge, "1\n2\n1 1 2 2\n1 1 2 2\n3 3 4 4\n3 3 4 4\n",
         "1\n-4\n", "1\n", 5,
         wrongMoves + "square 1: after 1 moves the top-right quarter is not uniform; output "
                      "\"-4\" at offset 2, line 2\n"},
        {"after a row move", gridflip::judge, "1\n2\n1 1 2 2\n1 1 2 2\n3 3 4 4\n3 3 4 4\n",
         "1\n+3\n", "1\n", 5,
         wrongMoves + "square 1: after 1 moves the bottom-left quarter is not uniform; output "
                      "\"+3\" at offset 2, line 2\n"},
    });
}

}  // namespace
