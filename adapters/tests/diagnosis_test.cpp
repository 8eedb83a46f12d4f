// SPDX-License-Identifier: MIT
// The jury's diagnosis of the three cores: the spots their readers report,
// the labels of the classic causes, and the same bytes however the files
// arrive (whole, or through a pipe in pieces).
#include "adapters/diagnosis.h"

#include <gtest/gtest.h>

#include "adapters/conventions.h"
#include "adapters/driver.h"
#include "adapters/testing/fake_core.h"
#include "check/judge.h"
#include "gridflip/judge.h"
#include "linematch/judge.h"
#include "platform/platform.h"

#if !defined(_WIN32)
#include <cerrno>

#include "platform/posix_calls.h"
#include "tests/harness/sandbox.h"
#endif

namespace {

// A row here expects the diagnosis alone, without class or message. The unnamed namespace keeps
// this type apart from one of the same name in another test source linked into the same program.
struct Case {
    const char* name;
    adapters::Judge judge;
    std::string input, output, answer;
    std::string diagnosis;
};

// The diagnosis of one test, every file read in pieces of at most `chunk`.
std::string diagnosisOf(const Case& c, std::size_t chunk = std::size_t{1} << 16) {
    testio::MemoryIo io;
    // Caps what one read returns. The default, 65536 bytes, is the block size that the long rows
    // below are built around.
    io.chunk = chunk;
    io.files["in"] = c.input;
    io.files["out"] = c.output;
    io.files["ans"] = c.answer;
    judgement::Test test{1, "in", "out", "ans"};
    // The expected texts hold offsets and lines, so the test asks for positions before it is
    // judged.
    test.positions = true;
    return adapters::diagnose(c.judge(test, io));
}

// The jury's line of the Kattis form, the output piped in pieces of `chunk`
// ("values": gridflip's answer holds values, as in the four-argument form).
std::string kattisDiagnosis(const Case& c, std::size_t chunk, bool values = true) {
    testio::MemoryIo io;
    fake::MemoryStreams streams;
    io.files["in"] = c.input;
    io.files["ans"] = c.answer;
    // The output goes to the standard input stream and is not stored among the files, so the judge
    // has to take it as a pipe, which cannot be reread from the start.
    streams.in = c.output;
    streams.chunk = chunk;
    // The feedback argument ends in a slash and serves as a prefix: the jury's text is then found
    // under "fb/judgemessage.txt".
    std::vector<std::string> args = {"in", "ans", "fb/"};
    // Left out, the answer is read as the jury's own count and moves; the jury table needs that
    // form.
    if (values) args.push_back("values");
    adapters::run(adapters::kattis, c.judge, "checker", args, io, streams);
    const std::string& text = io.files["fb/judgemessage.txt"];
    const std::size_t newline = text.find('\n');
    // Drops the first line, which is the message, and the final newline. For "m\nabc\n" the
    // newline is at 1 and the size is 6, so 3 bytes from offset 2 are kept: "abc". With a message
    // alone, "m\n", 2 >= 2 gives an empty diagnosis. An empty text does too, since npos + 1 wraps
    // round to 0.
    return newline + 1 >= text.size() ? "" : text.substr(newline + 1, text.size() - newline - 2);
}

// Reads with the default chunk. The piecewise reads have a test of their own, which compares with
// this same whole reading.
void expectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(diagnosisOf(c), c.diagnosis);
    }
}

const std::string kSquare = "1\n1\n1 1\n1 1\n";  // one square, N = 1, uniform already
// With N = 1 a quarter is a single cell and so uniform whatever its value. Rows on this square
// therefore fail for their lines or counts and not for a quarter.
const std::string kFour = "1\n1\n1 2\n3 4\n";    // one square, N = 1, four values
// A tail long enough to take a reader two blocks past the line before it.
const std::string kFar = std::string(200000, 'j') + "\n";
// One square of N = 2 whose top-right quarter is not uniform.
const std::string kMixed = "1\n2\n1 1 2 2\n1 1 2 3\n4 4 5 5\n4 4 5 5\n";

// Quotes and backslashes get a backslash, CR, LF and tab their letters, and other bytes outside
// printable ASCII two upper-case hex digits, so that a quoted item stays on one line.
TEST(Diagnosis, EscapesItems) {
    EXPECT_EQ(adapters::quoted("12"), "\"12\"");
    EXPECT_EQ(adapters::quoted("a\"b\\c\r\n\t"), "\"a\\\"b\\\\c\\r\\n\\t\"");
    // The length is given because the text starts with a NUL, at which a plain C string would end.
    EXPECT_EQ(adapters::quoted(std::string("\0\x1F\x7F\xFF", 4)), "\"\\x00\\x1F\\x7F\\xFF\"");
}

// The empty string is what callers test for when they decide whether to print a diagnosis line.
TEST(Diagnosis, APassHasNone) {
    expectCases({
        {"check", check::judge, "", "1 2\n", "1 2\n", ""},
        {"linematch", linematch::judge, "", "12\n", "12\n", ""},
        {"gridflip", gridflip::judge, kSquare, "0\n", "0\n", ""},
    });
}

// Built on the first call and handed out by reference, so the table test and the piecewise test
// run the same rows.
const std::vector<Case>& checkCases() {
    // Items are cut as "%d" would cut them, not at white space. In "1 2+4" the 2 ends at the sign,
    // so "+4" is item 3 at offset 3. In "1 12.5" the 12 is compared first: against 13 it differs
    // there, against 12 it matches and ".5" becomes item 3 at offset 4. Literals with a NUL inside
    // carry their length, and "\x1a" stands apart from a following digit, which the hex escape
    // would otherwise swallow.
    static const std::vector<Case> cases = {
        {"items on later lines", check::judge, "", "1\n\n\n22222222222222222222\n", "1 3",
         "item 2: the integers differ; output \"22222222222222222222\" at offset 4, line 4; "
         "answer \"3\" at offset 2, line 1"},
        // An item straight after the one before.
        {"a sign after a digit", check::judge, "", "1 2+4\n", "1 2 3\n",
         "item 3: the integers differ; output \"+4\" at offset 3, line 1; answer \"3\" at "
         "offset 4, line 1"},
        // An item ends where the integer "%d" reads ends.
        {"a decimal point after the digits", check::judge, "", "1 12.5\n", "1 13\n",
         "item 2: the integers differ; output \"12\" at offset 2, line 1; answer \"13\" at offset "
         "2, line 1"},
        {"the decimal's rest as the next item", check::judge, "", "1 12.5\n", "1 12\n",
         "item 3: the answer has ended; output \".5\" at offset 4, line 1; answer: end of file at "
         "offset 5, line 2; trailing data after the last item of the output"},
        {"a NUL straight after the digits", check::judge, "", std::string("1 12\0\n", 6), "1 13\n",
         "item 2: the integers differ; output \"12\" at offset 2, line 1; answer \"13\" at offset "
         "2, line 1; NUL byte at offset 4 of the output"},
        {"a letter straight after differing digits", check::judge, "", "1 12x\n", "1 13\n",
         "item 2: the integers differ; output \"12\" at offset 2, line 1; answer \"13\" at offset "
         "2, line 1"},
        {"a letter after a digit", check::judge, "", "1 2x\n", "1 2 3\n",
         "item 3: the output's item is no integer; output \"x\" at offset 3, line 1; answer "
         "\"3\" at offset 4, line 1"},
        {"a NUL after a digit in the answer", check::judge, "", "1 2\n", std::string("1\0 2", 4),
         "item 2: the answer's item is no integer; output \"2\" at offset 2, line 1; answer "
         "\"\\x00\" at offset 1, line 1; NUL byte at offset 1 of the answer"},
        // Nothing at or after the end mark, which is named.
        {"a NUL after the end mark", check::judge, "", std::string("1 2\x1a\0", 5), "1 3\n",
         "item 2: the integers differ; output \"2\" at offset 2, line 1; answer \"3\" at offset "
         "2, line 1; 0x1A end mark at offset 3 of the output"},
        {"an answer of only an end mark", check::judge, "", "1\n", std::string("\x1a\0", 2),
         "item 1: the answer has ended; output \"1\" at offset 0, line 1; answer: end of file at "
         "offset 0, line 1; empty answer; 0x1A end mark at offset 0 of the answer; trailing data "
         "after "
         "the last item of the output"},
        // The end mark is named wherever a reader stopped at it.
        {"an end mark first", check::judge, "",
         "\x1a"
         "1 2 3\n",
         "1 2 3\n",
         "item 1: the output has ended; output: end of file at offset 0, line 1; answer \"1\" at "
         "offset 0, line 1; empty output; 0x1A end mark at offset 0 of the output"},
        {"an end mark between items", check::judge, "", "1 2\x1a 3\n", "1 2 3\n",
         "item 3: the output has ended; output: end of file at offset 3, line 1; answer \"3\" at "
         "offset 4, line 1; 0x1A end mark at offset 3 of the output"},
        // Blocks: an item cut at 30 bytes, one that began before the held blocks.
        {"a long item", check::judge, "", std::string(31, '9') + "\n", "9\n",
         "item 1: the integers differ; output \"" + std::string(30, '9') +
             "\" (cut) at offset 0, line 1; answer \"9\" at offset 0, line 1"},
        {"an item longer than the held blocks", check::judge, "",
         "1\n\n" + std::string(140000, '9'), "1 8",
         "item 2: the integers differ; output ...\"" + std::string(30, '9') +
             "\" (cut) at offset 3, line 3; answer \"8\" at offset 2, line 1"},
        // The facts' NUL search reaches a block's last byte.
        {"a NUL as the first block's last byte", check::judge, "",
         std::string(65535, ' ') + std::string("\0 2", 3), "1 2",
         "item 1: the output's item is no integer; output \"\\x00\" at offset 65535, line 1; "
         "answer \"1\" at offset 0, line 1; NUL byte at offset 65535 of the output"},
        {"a difference past the first block", check::judge, "", std::string(70000, ' ') + "\n\n5 6",
         std::string(70000, '\n') + "5 7",
         "item 2: the integers differ; output \"6\" at offset 70004, line 3; answer \"7\" at "
         "offset 70002, line 70001"},
    };
    return cases;
}

// Output and answer are located separately: the same item may have another offset and line in each
// file, as when blank lines precede it in one of them.
TEST(Diagnosis, CheckNamesEachItemAtItsOwnStart) {
    expectCases(checkCases());
}

const std::vector<Case>& linematchCases() {
    // One byte short of 200,000, so the letter appended to it is character 200000 at offset
    // 199999, in the fourth block.
    static const std::string line(199999, 'a');
    // CRs are passed over in the comparison but counted in offsets. "12\r3457" against "12345"
    // differs at character 6, and that 7 is at offset 6, not 5. "ab\rc\r\n" against "abd" differs
    // at character 3, offset 3 in the output but 2 in the answer, and the quotation keeps the CR
    // that follows the c.
    static const std::vector<Case> cases = {
        {"a difference at the end of a 200,000-byte line", linematch::judge, "", line + "b\n",
         line + "c\n",
         "first difference at character 200000 of the line; output \"b\" at offset 199999, line "
         "1; answer \"c\" at offset 199999, line 1"},
        {"one line ends first", linematch::judge, "", "12\r3457\n", "12345\n",
         "first difference at character 6 of the line; output \"7\" at offset 6, line 1; "
         "answer: end of the first line at offset 5, line 1"},
        {"CRs as they stand", linematch::judge, "", "ab\rc\r\n", "abd\n",
         "first difference at character 3 of the line; output \"c\\r\" at offset 3, line 1; "
         "answer \"d\" at offset 2, line 1; line ends differ: output CR LF, answer LF"},
        {"an item that reaches the block's end", linematch::judge, "",
         std::string(65530, 'a') + std::string(20, 'x') + "\n",
         std::string(65530, 'a') + std::string(20, 'y') + "\n",
         "first difference at character 65531 of the line; output \"xxxxxx\" (cut) at offset "
         "65530, line 1; answer \"yyyyyy\" (cut) at offset 65530, line 1"},
        {"a difference at a block's last byte", linematch::judge, "",
         std::string(65535, 'a') + "xyz\n", std::string(65535, 'a') + "yyz\n",
         "first difference at character 65536 of the line; output \"x\" (cut) at offset 65535, "
         "line 1; answer \"y\" (cut) at offset 65535, line 1"},
        {"an end mark ends the line and the file", linematch::judge, "", std::string("12\x1a\0", 4),
         std::string("\x1a\0", 2),
         "first difference at character 1 of the line; output \"12\" at offset 0, line 1; "
         "answer: end of the first line at offset 0, line 1; 0x1A end mark at offset 2 of the "
         "output; empty answer; 0x1A end mark at offset 0 of the answer"},
        // A NUL counts where the line holds it: in the bytes both share, in
        // what one has alone, past the first block; not after the line's end.
        {"a NUL both lines share", linematch::judge, "", std::string("a\0bc\n", 5),
         std::string("a\0bd\n", 5),
         "first difference at character 4 of the line; output \"c\" at offset 3, line 1; answer "
         "\"d\" at offset 3, line 1; NUL byte at offset 1 of the output; NUL byte at offset 1 of "
         "the answer"},
        {"a NUL past the first block", linematch::judge, "",
         std::string(70000, 'a') + std::string("\0x\n", 3),
         std::string(70000, 'a') + std::string("\0y\n", 3),
         "first difference at character 70002 of the line; output \"x\" at offset 70001, line 1; "
         "answer \"y\" at offset 70001, line 1; NUL byte at offset 70000 of the output; NUL byte "
         "at offset 70000 of the answer"},
        {"a NUL after a CR in the output alone", linematch::judge, "", std::string("a\r\0b\n", 5),
         "a\n",
         "first difference at character 2 of the line; output \"\\x00b\" at offset 2, line 1; "
         "answer: end of the first line at offset 1, line 1; NUL byte at offset 2 of the output"},
        {"a NUL in the answer's rest", linematch::judge, "", "ab\n", std::string("ab\0\n", 4),
         "first difference at character 3 of the line; output: end of the first line at offset 2, "
         "line 1; answer \"\\x00\" at offset 2, line 1; NUL byte at offset 2 of the answer"},
        {"a NUL after the first line", linematch::judge, "", std::string("ab\n\0", 4), "ac\n",
         "first difference at character 2 of the line; output \"b\" at offset 1, line 1; answer "
         "\"c\" at offset 1, line 1"},
    };
    // A quotation stops at the border of the block where the difference lies: a difference at
    // 65530 leaves 65536 - 65530 = 6 bytes to show, one at 65535 a single byte, both marked as
    // cut. The NUL rows fix how far the search goes: through the whole first line, the shared part
    // included, but not to a NUL behind its newline.
    return cases;
}

// A line that ends first counts as a difference too; its side is then described by where the line
// ended instead of by a quoted item.
TEST(Diagnosis, LinematchNamesTheFirstDifferingByte) {
    expectCases(linematchCases());
}

const std::vector<Case>& gridflipCases() {
    static const std::string square2 = "2\n1\n1 1\n1 1\n";  // two squares, the first uniform
    static const std::vector<Case> cases = {
        {"an empty move line", gridflip::judge, kSquare, "1\n\n+1\n", "1\n",
         "square 1, move 1: the line does not start with + or -; output \"\" at offset 2, line "
         "2"},
        {"an index out of range", gridflip::judge, kSquare, "2\n+1\n-3\n", "0\n",
         "square 1, move 2: index 3 is outside 1..2; output \"-3\" at offset 5, line 3"},
        {"N above 100 in square 2", gridflip::judge, square2 + "101\n", "0\n0\n", "0\n0\n",
         "square 2: the input's N = 101 is above 100; input \"101\" at offset 12, line 5"},
        {"an input word that is no number", gridflip::judge, square2 + "1\n1 x\n", "0\n0\n",
         "0\n0\n",
         "square 2: the input holds a word that is no number where one is "
         "due; input \"x\" at offset 16, line 6"},
        {"a count that is no number in square 2", gridflip::judge, square2 + "1\n1 1\n1 1\n",
         "0\nzz\n", "0\n0\n",
         "square 2: the output holds a word that is no number where one is "
         "due; output \"zz\" at offset 2, line 2"},
        {"an answer that is no number in square 2", gridflip::judge, square2 + "1\n1 1\n1 1\n",
         "0\n0\n", "0\n  no\r\n",
         "square 2: the answer holds a word that is no number where one is "
         "due; answer \"  no\" at offset 2, line 2"},
        {"a count below -1", gridflip::judge, kMixed, "-2\n", "0\n",
         "square 1: the count is -2 and the top-right quarter is not uniform; output \"-2\" at "
         "offset 0, line 1"},
        {"claimed impossible", gridflip::judge, kMixed, "\n-1\n", "1 \n",
         "square 1: the output says -1, the answer says 1; output \"-1\" at offset 1, line 2; "
         "answer \"1 \" at offset 0, line 1"},
        {"the output ends early", gridflip::judge, kSquare, "2\n+1\n", "0\n",
         "square 1, move 2 of 2: the output has ended; output: end of file at offset 5, line 3"},
        {"a line of 30 bytes before its CR LF", gridflip::judge, kSquare,
         "1\n+" + std::string(29, '0') + "\r\n", "0\n",
         "square 1, move 1: index 0 is outside 1..2; output \"+" + std::string(29, '0') +
             "\" at offset 2, line 2"},
        {"trailing data", gridflip::judge, kSquare, "0\n\r\n", "0\n",
         "the output goes on after the last square; output \"\" at offset 2, line 2; trailing "
         "data after the last item of the output"},
        // The line that decided, named after the reader has gone far past it.
        {"the sign of a line left behind", gridflip::judge, kFour, "2\n+1\n\n+1 " + kFar, "1\n",
         "square 1, move 2: the line does not start with + or -; output ... at offset 5, line 3"},
        {"the index of a line left behind", gridflip::judge, kFour, "1\n*\n9 " + kFar, "1\n",
         "square 1, move 1: index 9 is outside 1..2; output ... at offset 2, line 2"},
        {"a word that is no number on a line left behind", gridflip::judge, kFour,
         "1\n+   abc " + kFar, "1\n",
         "square 1: the output holds a word that is no number where one is due; output "
         "...\"jjjjjjjjjjjjjjjjjjjjjjjjjjjjjj\" (cut) at offset 2, line 2"},
        {"a count line that began before its word", gridflip::judge, kFour, "  -1 " + kFar, "1\n",
         "square 1: the output says -1, the answer says 1; output "
         "...\"jjjjjjjjjjjjjjjjjjjjjjjjjjjjjj\" (cut) at offset 0, line 1; answer \"1\" at offset "
         "0, line 1"},
        {"a quarter after a count line left behind", gridflip::judge, kMixed, "  -2 " + kFar, "0\n",
         "square 1: the count is -2 and the top-right quarter is not uniform; output "
         "...\"jjjjjjjjjjjjjjjjjjjjjjjjjjjjjj\" (cut) at offset 0, line 1"},
        {"a quarter after a move line that reaches the held blocks", gridflip::judge, kMixed,
         "1\n+1 " + kFar, "0\n",
         "square 1: after 1 moves the top-left quarter is not uniform; output "
         "...\"jjjjjjjjjjjjjjjjjjjjjjjjjjjjjj\" (cut) at offset 2, line 2"},
        {"an end mark in the output", gridflip::judge, kSquare, "2\n+1\n\x1a-1\n", "0\n",
         "square 1, move 2 of 2: the output has ended; output: end of file at offset 5, line 3; "
         "0x1A end mark at offset 5 of the output"},
        {"a move line longer than the held blocks", gridflip::judge, kSquare,
         "1\n+" + std::string(140000, '0') + "\n", "0\n",
         "square 1, move 1: index 0 is outside 1..2; output ...\"" + std::string(30, '0') +
             "\" (cut) at offset 2, line 2"},
    };
    // The rows with kFar decide on a line whose start is no longer held. If nothing of it is left,
    // a bare "..." stands for it; if its tail is still held, 30 bytes of that follow the dots. The
    // offset and line remain those of the start. A plus and 29 zeros make exactly 30 bytes, so
    // that line is not marked as cut, and its CR LF does not count. On kMixed the move +1 disturbs
    // the top-left quarter, which is then named although the top-right one was mixed from the
    // start.
    return cases;
}

// The answer as the jury's own count and moves, as most forms read it.
judgement::Result gridflipJury(const judgement::Test& test, platform::Io& io) {
    // The test is taken by const reference, so the form is changed in a copy. Having the signature
    // of a judge lets this function stand in the tables like the plain ones.
    judgement::Test jury = test;
    jury.answerForm = judgement::AnswerForm::juryOutput;
    return gridflip::judge(jury, io);
}

const std::vector<Case>& gridflipJuryCases() {
    // Faults in the jury's own moves are prefixed with "the jury's output", and the answer is
    // quoted for them. The last row has no prefix, as there the two counts disagree. Its answer is
    // "  1 ", the long tail and then a move, so the count line has to be named from offset 0 after
    // the reader has gone on to the jury's moves.
    static const std::vector<Case> cases = {
        {"the jury's move out of range", gridflipJury, kSquare, "0\n", "1\n+5\n",
         "the jury's output: square 1, move 1: index 5 is outside 1..2; answer \"+5\" at offset "
         "2, line 2"},
        {"the jury's output goes on", gridflipJury, kSquare, "0\n", "0\nx\n",
         "the jury's output: it goes on after the last square; answer \"x\" at offset 2, line 2"},
        {"the jury's move on a line left behind", gridflipJury, kFour, "0\n", "1\n*\n9 " + kFar,
         "the jury's output: square 1, move 1: index 9 is outside 1..2; answer ... at offset 2, "
         "line 2"},
        {"the jury's count line after the jury's moves", gridflipJury, kFour, "-1\n",
         "  1 " + kFar + "+1\n",
         "square 1: the output says -1, the answer says 1; output \"-1\" at offset 0, line 1; "
         "answer ...\"jjjjjjjjjjjjjjjjjjjjjjjjjjjjjj\" (cut) at offset 0, line 1"},
    };
    return cases;
}

TEST(Diagnosis, GridflipNamesTheLineOfTheSquareBeingRead) {
    expectCases(gridflipCases());
    // Kept apart from the first table because the Kattis form has to be called without "values"
    // for these rows.
    expectCases(gridflipJuryCases());
}

// Labels follow the spots, joined by semicolons, and one diagnosis may carry several. They
// describe the files and not the deciding item: with CR LF the 3 is at offset 6 and the answer's 4
// at offset 4, yet the verdict comes from the numbers and the line ends are merely noted.
TEST(Diagnosis, LabelsTheClassicCauses) {
    // NULs in alternate bytes are taken for UTF-16 in the four bytes "1\0 \0", but two bytes,
    // "1\0", are too few and yield the plain NUL label. A byte-order mark is no white space, so it
    // joins the first item: the quotation holds both the mark and the 1.
    expectCases({
        {"CR LF against LF", check::judge, "", "1\r\n2\r\n3\r\n", "1\n2\n4\n",
         "item 3: the integers differ; output \"3\" at offset 6, line 3; answer \"4\" at offset "
         "4, line 3; line ends differ: output CR LF, answer LF"},
        {"NUL byte", check::judge, "", std::string("1 2\0 3\n", 7), "1 2 3\n",
         "item 3: the output's item is no integer; output \"\\x00\" at offset 3, line 1; answer "
         "\"3\" at offset 4, line 1; NUL byte at offset 3 of the output"},
        {"UTF-8 byte-order mark", check::judge, "",
         "\xEF\xBB\xBF"
         "1 2\n",
         "1 2\n",
         "item 1: the output's item is no integer; output \"\\xEF\\xBB\\xBF1\" at offset 0, line "
         "1; answer \"1\" at offset 0, line 1; UTF-8 byte-order mark at the start of the output"},
        {"UTF-16 byte-order mark", check::judge, "",
         std::string("\xFF\xFE"
                     "1\0",
                     4),
         "1\n",
         "item 1: the output's item is no integer; output \"\\xFF\\xFE1\\x00\" at offset 0, line "
         "1; answer \"1\" at offset 0, line 1; UTF-16 text at the start of the output"},
        {"UTF-16 without a mark", check::judge, "", std::string("1\0 \0", 4), "1\n",
         "item 2: the answer has ended; output \"\\x00\" at offset 1, line 1; answer: end of "
         "file at offset 2, line 2; UTF-16 text at the start of the output; trailing data after "
         "the last item of the output"},
        {"a NUL in two bytes is no UTF-16", check::judge, "", std::string("1\0", 2), "1\n",
         "item 2: the answer has ended; output \"\\x00\" at offset 1, line 1; answer: end of "
         "file at offset 2, line 2; NUL byte at offset 1 of the output; trailing data after the "
         "last item of the output"},
        {"empty output", check::judge, "", "", "1\n",
         "item 1: the output has ended; output: end of file at offset 0, line 1; answer \"1\" at "
         "offset 0, line 1; empty output"},
        {"trailing data", check::judge, "", "1 2 3\n", "1 2\n",
         "item 3: the answer has ended; output \"3\" at offset 4, line 1; answer: end of file at "
         "offset 4, line 2; trailing data after the last item of the output"},
    });
}

// The same bytes give the same diagnosis from a file and through a pipe,
// whatever pieces the writer hands over.
TEST(Diagnosis, TheSameWhateverPiecesTheReadsReturn) {
    // Pointers avoid copying the tables and give each an identity, which the comparison in the
    // innermost loop relies on.
    for (const std::vector<Case>* table :
         {&checkCases(), &linematchCases(), &gridflipCases(), &gridflipJuryCases()})
        for (const Case& c : *table) {
            SCOPED_TRACE(c.name);
            // The expected value is the reading in default pieces and not the text in the row,
            // which the tests above check already. A mismatch here therefore points at the
            // splitting of reads.
            const std::string whole = diagnosisOf(c);
            // Pieces of 1 and 2 bytes split CR LF pairs, byte-order marks and numbers; 7 falls out
            // of step with powers of two; 65537 is one byte more than a block.
            for (std::size_t chunk : {1, 2, 7, 4096, 65537}) {
                SCOPED_TRACE(chunk);
                EXPECT_EQ(diagnosisOf(c, chunk), whole);
                // True for the first three tables and false for the jury's. The address comparison
                // works because the function returns the same static table on each call.
                EXPECT_EQ(kattisDiagnosis(c, chunk, table != &gridflipJuryCases()), whole);
            }
        }
}

}  // namespace

#if !defined(_WIN32)
// Read failures as the system reports them: the read() of one file, made
// through the platform's call table, that reaches a given offset returns the
// bytes before it, and the next fails with EIO, whatever sizes the reads ask.
namespace injected {

// The genuine calls, saved before the table is patched; both replacements below forward to them.
platform::posix::SystemCalls real;
std::string watched;  // the path whose reads fail
// No open file has the descriptor -1, so reads pass through untouched until the watched path has
// been opened.
int watchedFd = -1;
std::size_t failAt = 0, at = 0;  // the offset that fails, and the bytes read so far
// Set when the failure is really delivered, so the test can tell it from some other error.
bool failed = false;

// Compares the path as text: the watched name must be spelled exactly as the judge passes it, or
// no read will fail. The descriptor is remembered because read() is given no path.
int open(const char* path, int flags, mode_t mode) {
    const int fd = real.open(path, flags, mode);
    if (fd >= 0 && watched == path) watchedFd = fd;
    return fd;
}
ssize_t read(int fd, void* buffer, std::size_t size) {
    if (fd != watchedFd) return real.read(fd, buffer, size);
    // The comma expression sets the flag and errno and then yields -1, the result by which read()
    // reports an error. With failAt at 0 the very first read ends here.
    if (at >= failAt) return failed = true, errno = EIO, -1;
    // Cut so that no read crosses the failing offset. With failAt at 100000 and requests of 65536
    // bytes, the first returns 65536, the second 34464 and the third fails. The check above keeps
    // the difference positive; a request for 0 bytes would return 0 and look like the end of the
    // file.
    const ssize_t n = real.read(fd, buffer, std::min(size, failAt - at));
    // An error or the end of the file leaves the count as it is.
    if (n > 0) at += static_cast<std::size_t>(n);
    return n;
}

}  // namespace injected

// As Case, with the one file that breaks and the place where it does. The offset must lie within
// that file's contents, or the end would be reached before the failure.
struct Failing {
    const char* name;
    adapters::Judge judge;
    std::string input, output, answer;
    const char* file;    // "in", "out" or "ans"
    std::size_t failAt;  // the offset at which its reads fail
    std::string diagnosis;
};

// Seven-digit items after "7 ": item k >= 2 is 1000000 + k at offset
// 2 + 8 (k - 2), so that item 8193 (at 65530) runs across the first block's end.
std::string sevenDigitItems(int count) {
    // The two bytes in front keep items off the block borders. Items are 8 bytes apart and 65536
    // is a multiple of 8, so without the shift one would start right at the border and none would
    // run across it. Item 8193 covers 65530 to 65536: its last digit is the first byte of the next
    // block.
    std::string text = "7 ";
    for (int k = 2; k <= count; ++k) text += std::to_string(1000000 + k) + ' ';
    return text;
}

TEST(Diagnosis, NamesAFailedReadAsSuch) {
    // 2 + 8 * 29999 = 239994 bytes, well past the last failing offset. Output and answer get the
    // same items, so no difference can decide before the failed read does.
    const std::string items = sevenDigitItems(30000);  // four blocks
    const std::string blanks(200000, ' ');
    // The count agrees with the number of moves that follow. At 3 bytes a move the text is 210006
    // bytes long, so the border and middle offsets both fall among the moves.
    const std::string moves = "70000\n" + [] {
        std::string text;
        for (int i = 0; i < 70000; ++i) text += "+1\n";
        return text;
    }();
    // Used for both files, so the comparison finds no difference before a read fails.
    const std::string line = std::string(200000, 'a') + "\n";
    // Each file fails at its start, at the end of its first block (where a
    // check item runs across it) and in the middle of its second block.
    const std::size_t first = 0, border = 65536, middle = 100000;
    // The blanks stand between the number of squares and N, so the later two offsets fail while N
    // of square 1 is awaited and the diagnosis names that square. A failure at offset 0 comes
    // before the number of squares is known, and no square is named.
    const std::string gridInput = "1\n" + blanks + "1\n1 1\n1 1\n";
    // Each text first says what was being read and then gives the offset of the failure. In check
    // the output's item is read before the answer's: when the answer fails, the output's item is
    // already known and quoted, but when the output fails there is nothing to quote from the
    // answer.
    const std::vector<Failing> cases = {
        {"check, output, first read", check::judge, "", items, items, "out", first,
         "item 1: reading the output failed; reading the output failed at offset 0"},
        {"check, output, across a block's end", check::judge, "", items, items, "out", border,
         "item 8193: reading the output failed; reading the output failed at offset 65536"},
        {"check, output, in the middle", check::judge, "", items, items, "out", middle,
         "item 12501: reading the output failed; reading the output failed at offset 100000"},
        {"check, answer, first read", check::judge, "", items, items, "ans", first,
         "item 1: reading the answer failed; output \"7\" at offset 0, line 1; reading the "
         "answer failed at offset 0"},
        {"check, answer, across a block's end", check::judge, "", items, items, "ans", border,
         "item 8193: reading the answer failed; output \"1008193\" at offset 65530, line 1; "
         "reading the answer failed at offset 65536"},
        {"check, answer, in the middle", check::judge, "", items, items, "ans", middle,
         "item 12501: reading the answer failed; output \"1012501\" at offset 99994, line 1; "
         "reading the answer failed at offset 100000"},
        {"gridflip, input, first read", gridflip::judge, gridInput, "0\n", "0\n", "in", first,
         "reading the input failed; reading the input failed at offset 0"},
        {"gridflip, input, across a block's end", gridflip::judge, gridInput, "0\n", "0\n", "in",
         border, "square 1: reading the input failed; reading the input failed at offset 65536"},
        {"gridflip, input, in the middle", gridflip::judge, gridInput, "0\n", "0\n", "in", middle,
         "square 1: reading the input failed; reading the input failed at offset 100000"},
        {"gridflip, output, first read", gridflip::judge, kSquare, moves, "0\n", "out", first,
         "square 1: reading the output failed; reading the output failed at offset 0"},
        {"gridflip, output, across a block's end", gridflip::judge, kSquare, moves, "0\n", "out",
         border, "square 1: reading the output failed; reading the output failed at offset 65536"},
        {"gridflip, output, in the middle", gridflip::judge, kSquare, moves, "0\n", "out", middle,
         "square 1: reading the output failed; reading the output failed at offset 100000"},
        {"gridflip, answer, first read", gridflip::judge, kSquare, "0\n", blanks + "0\n", "ans",
         first, "square 1: reading the answer failed; reading the answer failed at offset 0"},
        {"gridflip, answer, across a block's end", gridflip::judge, kSquare, "0\n", blanks + "0\n",
         "ans", border,
         "square 1: reading the answer failed; reading the answer failed at offset 65536"},
        {"gridflip, answer, in the middle", gridflip::judge, kSquare, "0\n", blanks + "0\n", "ans",
         middle, "square 1: reading the answer failed; reading the answer failed at offset 100000"},
        {"linematch, output, first read", linematch::judge, "", line, line, "out", first,
         "reading the output failed; reading the output failed at offset 0"},
        {"linematch, output, across a block's end", linematch::judge, "", line, line, "out", border,
         "reading the output failed; reading the output failed at offset 65536"},
        {"linematch, output, in the middle", linematch::judge, "", line, line, "out", middle,
         "reading the output failed; reading the output failed at offset 100000"},
        {"linematch, answer, first read", linematch::judge, "", line, line, "ans", first,
         "reading the answer failed; reading the answer failed at offset 0"},
        {"linematch, answer, across a block's end", linematch::judge, "", line, line, "ans", border,
         "reading the answer failed; reading the answer failed at offset 65536"},
        {"linematch, answer, in the middle", linematch::judge, "", line, line, "ans", middle,
         "reading the answer failed; reading the answer failed at offset 100000"},
    };
    // Real files, as the failure is injected beneath the platform's own reader, which the
    // in-memory files would bypass. One directory serves all rows, and each row writes its three
    // files anew.
    blackbox::Sandbox dir;
    for (const Failing& c : cases) {
        SCOPED_TRACE(c.name);
        judgement::Test test{1, dir.write("in", c.input), dir.write("out", c.output),
                             dir.write("ans", c.answer)};
        test.positions = true;
        // Saved while the genuine calls are in place, which the restoring at the end of each round
        // ensures. Saved while patched, the replacements would forward to themselves without end.
        injected::real = platform::posix::calls;
        // Has to be the same text as the path that write() returned for this file, since the
        // replacement open() compares the two.
        injected::watched = dir.path(c.file);
        // Descriptor numbers are reused by the system, so one kept from the previous row could
        // match a different file now.
        injected::watchedFd = -1;
        injected::failAt = c.failAt;
        // Bytes are counted per row; a count carried over would make the next file fail too early.
        injected::at = 0;
        injected::failed = false;
        // Patched after the state is set and after the files are written, so that the judge's own
        // reads are the ones counted.
        platform::posix::calls.open = injected::open;
        platform::posix::calls.read = injected::read;
        const auto io = platform::systemIo(platform::Sharing::denyWrite, "checker");
        const std::string diagnosis = adapters::diagnose(c.judge(test, *io));
        // Put back before the expectations, so that later rows and other tests in the process use
        // the genuine calls.
        platform::posix::calls = injected::real;
        EXPECT_EQ(diagnosis, c.diagnosis);
        // Checked besides the text, as an error from elsewhere, such as a file that did not open,
        // must not pass for the injected one.
        EXPECT_TRUE(injected::failed) << "the read meant to fail was made";
    }
}
#endif
