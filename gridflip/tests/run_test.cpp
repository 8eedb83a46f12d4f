// SPDX-License-Identifier: MIT
#include "gridflip/run.h"

#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "gridflip/testing/expected.h"
#include "platform/exit_status.h"
#include "platform/testing/memory_io.h"

namespace {

// Squares of half side 2 in input order. `uniform` passes as it stands;
using expected::scrambled;
using expected::uniform;
// `row3` is `uniform` with row 3 reversed, so "+3" undoes it.
const std::string row3 = "2\n1 1 2 2\n1 1 2 2\n4 4 3 3\n3 3 4 4\n";

// One row of the table: three files, the arguments, and what the run must print and return. Rows
// give their values in the order of the fields, so a new field belongs at the end, or existing
// rows would fill the wrong members.
struct Case {
    const char* name;
    // An optional without a value keeps the name out of the store altogether, which a plain string
    // could not express; the rows on missing files depend on it.
    std::optional<std::string> input, output, answer;  // empty: no such file
    std::string expected;
    // The names must match the keys under which runCase stores the files. Rows that try the score
    // or the number of arguments replace the whole list.
    std::vector<std::string> args = {"5", "in", "out", "ans"};
    // A rejecting verdict also exits with 0, and so does the usage line; in the table, 1 goes with
    // the conversion report alone.
    int status = 0;
};

// Input with one complete square, the count in front, for rows that add bytes after it or need a
// grid that passes without moves.
const std::string k1Uniform = "1\n" + uniform;

std::string repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}
// 40000 is 200 * 200, the cells of a square with half side 100; the blank in the text keeps the
// values apart as words.
const std::string ones100 = repeat("1 ", 40000);

// Half side 3, the values 0 to 35: no quarter is uniform.
const std::string distinct3 = [] {
    // The half side stands first, then 36 values for the 6 * 6 cells; the 3 by 3 quarter at the
    // top left holds 0, 1, 2, 6, 7, 8, 12, 13 and 14.
    std::string values = "3\n";
    for (int v = 0; v < 36; ++v) values += std::to_string(v) + ' ';
    return values + '\n';
}();

// Builds the table anew on each call, so that two tests can run the same rows with different read
// sizes. The using-directive stays inside the function, which keeps short names such as `index`
// and `format` out of the tests below, where `index` is also a local variable.
std::vector<Case> cases() {
    using namespace expected;
    // The score is right-aligned in two characters, hence the blank in " 5"; "-3" fills both, and
    // a longer one such as "100" is not cut.
    const std::string five = pass(" 5");
    // Half side 2 allows indices 1 to 4: -5 is refused, while -4 given twice undoes itself, and a
    // count of 2 stops before the +3 that would mend the row. The index is judged before the sign,
    // so "*0" gets the index verdict. A word ends after 32 bytes: 32 zeros and a 1 read as 0, out
    // of range, whereas 31 zeros and a 3 read as 3. The count $FFFFFFFF wraps to -1 and is a
    // claim; 2147483648 does not fit 32 signed bits and gives the format verdict.
    return {
        // arguments and the maximum score
        {"three arguments", "", "", "", usage, {"5", "in", "out"}},
        {"five arguments", "", "", "", usage, {"5", "in", "out", "ans", "x"}},
        {"no arguments", "", "", "", usage, {}},
        {"score not a number",
         "0",
         "",
         "",
         conversion("checker", "1234ABCD", "abc"),
         {"abc", "in", "out", "ans"},
         1},
        {"score checked before the output file",
         {},
         {},
         {},
         conversion("checker", "1234ABCD", "5 "),
         {"5 ", "in", "out", "ans"},
         1},
        {"score empty",
         "0",
         "",
         "",
         conversion("checker", "1234ABCD", "  "),
         {"  ", "in", "out", "ans"},
         1},
        {"blank before the score", "0", "", "", five, {"  5", "in", "out", "ans"}},
        {"score 100", "0", "", "", pass("100"), {"100", "in", "out", "ans"}},
        {"score -3", "0", "", "", pass("-3"), {"-3", "in", "out", "ans"}},
        {"score 0", "0", "", "", pass(" 0"), {"0", "in", "out", "ans"}},
        {"hex score", "0", "", "", pass("10"), {"$A", "in", "out", "ans"}},
        {"lowest score", "0", "", "", pass("-2147483648"), {"$80000000", "in", "out", "ans"}},

        // files that are missing
        {"output missing", "0", {}, "", missing},
        {"output and input missing", {}, {}, {}, missing},
        {"input missing", {}, "", "", format},
        {"answer missing", "0", "", {}, format},

        // the end of the output
        {"no squares, empty output", "0", "", "", five},
        {"no squares, negative count", "-4", "", "", five},
        {"no squares, one empty line", "0", "\r\n", "", trailing},
        {"empty line after the last square", k1Uniform, "0\n\n", "0\n", trailing},
        {"Ctrl-Z after the last square", k1Uniform, "0\n\x1a\r\njunk", "0\n", five},
        {"nothing after the squares is read from input or answer", k1Uniform + "junk", "0\n",
         "0\njunk", five},

        // counts
        {"empty output, every grid passes", "2\n" + uniform + "1 1 2 3 4", "", "", five},
        {"empty output, a grid fails", "2\n" + uniform + scrambled, "", "", wrongMoves(2)},
        {"claimed impossible and the answer agrees", "1\n" + scrambled, "-1\n", "-1\n", five},
        {"claimed impossible, the answer has one", "1\n" + uniform, "-1\n", "3\n", claimed(1)},
        {"claimed impossible, the answer has ended", "1\n" + uniform, "-1\n", "", claimed(1)},
        {"moves pass also when the answer says -1", "1\n" + scrambled, "2\n-2\n+1\n", "-1\n", five},
        {"moves in the wrong order", "1\n" + scrambled, "2\n+1\n-2\n", "0\n", wrongMoves(1)},
        {"count 0 runs the quarter test", "1\n" + scrambled, "0\n", "-1\n", wrongMoves(1)},
        {"count -2 runs the quarter test", "1\n" + scrambled, "-2\n", "-1\n", wrongMoves(1)},
        {"count -2 reads no move line", "2\n1 1 2 3 4\n" + row3, "-2\n+1\n+3\n", "3\n3\n", five},
        {"rest of a count line is ignored", "1\n" + scrambled, "2 +1\n-2\n+1\n", "0\n", five},
        {"count word with a letter", "1\n" + uniform, "2x\n", "0\n", format},
        {"lone CR does not end a count line", "1\n" + row3, "1\r-1\n+3\n", "0\n", five},
        {"count $FFFFFFFF is -1", "1\n" + scrambled, "$FFFFFFFF\n", "-1\n", five},
        {"count $FFFFFFFF is a claim", "1\n" + uniform, "$FFFFFFFF\n", "1\n", claimed(1)},
        {"count above the range", "1\n" + uniform, "2147483648\n", "0\n", format},
        {"lowest count is below -1", "1\n" + uniform, "-2147483648\n", "0\n", five},
        {"count line after empty lines", "1\n" + row3, "\r\n\n  \t1\n+3\n", "0\n", five},

        // move lines
        {"sign and index on two lines", "1\n" + row3, "1\n+\n3 junk\n", "0\n", five},
        {"blank before the sign", "1\n" + row3, "1\n +3\n", "0\n", sign(1)},
        {"empty line before a move", "1\n" + row3, "1\n\n+3\n", "0\n", sign(1)},
        {"wrong sign with index out of range", "1\n" + row3, "1\n*0\n", "0\n", index(1)},
        {"index 0", "1\n" + row3, "1\n+0\n", "0\n", index(1)},
        {"index 2N + 1", "1\n" + row3, "1\n-5\n", "0\n", index(1)},
        {"index 2N", "1\n" + row3, "2\n-4\n-4\n+3\n", "0\n", wrongMoves(1)},
        {"index not a number", "1\n" + row3, "1\n+abc\n", "0\n", format},
        {"index of 33 bytes reads as 0", "1\n" + row3, "1\n+" + std::string(32, '0') + "1\n", "0\n",
         index(1)},
        {"index of 32 bytes", "1\n" + row3, "1\n+" + std::string(31, '0') + "3\n", "0\n", five},
        {"half side 0 has no index", "1\n0\n", "1\n+1\n", "0\n", index(1)},
        {"half side 0, output ends", "1\n0\n", "1\n", "0\n", earlyEnd(1)},
        {"negative half side", "1\n-2147483648\n", "1\n+1\n", "0\n", index(1)},
        {"output ends before the moves do", "1\n" + scrambled, "3\n-2\n+1\n", "0\n", earlyEnd(1)},
        {"empty line where the last move is due", "1\n" + scrambled, "3\n-2\n+1\n\r\n", "0\n",
         index(1)},
        {"the square number is quoted", "3\n1 1 2 3 4\n1 1 2 3 4\n" + row3, "0\n0\n1\n+3 \n+3\n",
         "0\n0\n0\n", trailing},
        {"third square", "3\n1 1 2 3 4\n1 1 2 3 4\n" + row3, "0\n0\n1\n=3\n", "0\n0\n0\n", sign(3)},

        // the input and answer files
        {"cell not a number", "1\n2 1 1 2 2 1 1 2 2 3 3 4 4 3 3 4 z\n", "0\n", "0\n", format},
        {"square count not a number", "one\n", "", "", format},
        {"answer not a number", k1Uniform, "0\n", "none\n", format},
        {"one line or four give the same grid", "1 2 1 1 2 2 1 1 2 2 3 3 4 4 3 3 4 4", "0\n", "0\n",
         five},
        {"input ends inside a square", "1 2 1 1 0 0 1 1 0 0", "0\n", "0\n", five},
        {"Ctrl-Z in the input",
         "1 2 1 1 2 2 1 1 2 2 3 3 0 0 3 3 0\x1a"
         " 7 junk",
         "0\n", "0\n", five},
        {"Ctrl-Z in the answer", k1Uniform, "-1\n", "\x1a-1\n", claimed(1)},
        {"larger square before a smaller one", "2\n" + distinct3 + uniform, "-1\n0\n", "-1\n0\n",
         five},
        {"half side 100", "1\n100\n" + ones100, "", "", five},
        {"half side 101", "1\n101\n", "", "", format},
        {"half side above 100 is refused at once", "2\n1 1 2 3 4\n101\n", "0\n-1\n", "0\n-1\n",
         format},

        // T far beyond the files: the same verdicts as square by square
        {"huge T, files all short", "2147483647\n1\n1 2 3 4\n", "", "", five},
        {"huge T, answer still has a bad word", "2147483647\n", "", "0\n0\nabc\n", format},
        {"huge T, output has trailing blanks", "2147483647\n", "\n\n \n", "\n\n", five},
        {"huge T, a claim of -1 against an ended answer", "2147483647\n", "0\n0\n-1\n", "-1\n",
         claimed(3)},
        {"huge T, input still holds a failing grid", "2147483647 1 1 2 3 4 " + scrambled, "", "",
         wrongMoves(2)},
    };
}

// Runs one row against a store of its own, so no file of an earlier row is left behind, and
// returns what was printed. The exit status goes out through `status`; callers check it in a
// separate statement after the call, since the order in which the arguments of one EXPECT_EQ are
// evaluated is not fixed.
std::string runCase(const Case& c, std::size_t chunk, int& status) {
    testio::MemoryIo io;
    // Limits what one read hands over; 1 makes the reader piece its data together from single
    // bytes.
    io.chunk = chunk;
    // Indexing the map creates an entry, so the test for a value comes first: without it an absent
    // file would be found, and an optional without a value would be dereferenced.
    if (c.input) io.files["in"] = *c.input;
    if (c.output) io.files["out"] = *c.output;
    if (c.answer) io.files["ans"] = *c.answer;
    status = gridflip::run(c.args, io);
    return io.out;
}

// EXPECT_EQ rather than ASSERT_EQ lets the loop go on after a failure, so one run names the
// failing rows together.
TEST(Run, Table) {
    for (const Case& c : cases()) {
        // No row expects -1, so the initial value cannot pass for a result.
        int status = -1;
        EXPECT_EQ(runCase(c, 1 << 16, status), c.expected) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
    }
}

// The table again with one byte a read: words, the CR LF pair and the bytes around a 0x1A now
// arrive in separate pieces, and neither text nor status may depend on that.
TEST(Run, ByteAtATimeReadsGiveTheSameBytes) {
    for (const Case& c : cases()) {
        int status = -1;
        EXPECT_EQ(runCase(c, 1, status), c.expected) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
    }
}

// The upper 100 rows hold 1 and the lower 100 hold 2, so reversing rows alone would change
// nothing. Moves of the two signs alternate, which breaks the rows up before later ones are
// reversed, and the quarters end mixed. The expected verdict is about the moves, not the format,
// so the 400 lines must have been accepted.
TEST(Run, LargestSquareOfDifferingQuarters) {
    // Every cell of a half-side-100 grid is read and mirrored: a stray index
    // would reach outside the store.
    std::string input = "1\n100\n";
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 200; ++c) input += (r < 100 ? "1 " : "2 ");
    // Two moves for each k from 1 to 200 make 400. A larger count would end in the early-end
    // verdict, a smaller one would leave lines over as trailing data.
    std::string output = "400\n";
    // 200 is twice the half side, the highest index allowed, so both ends of the range are tried
    // with both signs.
    for (int k = 1; k <= 200; ++k) {
        const std::string index = std::to_string(k);
        output.append("+").append(index).append("\n-").append(index).append("\n");
    }
    testio::MemoryIo io;
    io.files = {{"in", input}, {"out", output}, {"ans", "0"}};
    EXPECT_EQ(gridflip::run({"5", "in", "out", "ans"}, io), 0);
    EXPECT_EQ(io.out, expected::wrongMoves(1));
}

// The path stands both in `files` and in `directories`, and the second has to win: opening it must
// fail like an absent name. The status stays 0, since a missing output is a verdict.
TEST(Run, DirectoryAsOutputIsMissing) {
    testio::MemoryIo io;
    io.files = {{"in", "0"}, {"out", ""}, {"ans", ""}};
    io.directories.insert("out");
    EXPECT_EQ(gridflip::run({"5", "in", "out", "ans"}, io), 0);
    EXPECT_EQ(io.out, expected::missing);
}

// Each file in turn breaks off at its first byte, its second and its last. These moves solve the
// square, so a run that would pass has to turn into the format verdict, even where the output
// lacks just its final LF.
TEST(Run, ReadErrorsGiveTheFormatVerdict) {
    const std::string output = "2\n-2\n+1\n";
    for (const char* file : {"in", "out", "ans"}) {
        testio::MemoryIo io;
        io.files = {{"in", "1\n" + scrambled}, {"out", output}, {"ans", "0\n"}};
        // A file without bytes would make size() - 1 wrap around. The answer has two bytes, so its
        // offsets are 0, 1 and 1.
        for (std::size_t at : {std::size_t{0}, std::size_t{1}, io.files[file].size() - 1}) {
            io.chunk = 1;
            // One store serves three runs, so the verdict of the run before has to go; the failing
            // offset needs no reset, as it is overwritten next.
            io.out.clear();
            io.failAt[file] = at;
            EXPECT_EQ(gridflip::run({"5", "in", "out", "ans"}, io), 0);
            EXPECT_EQ(io.out, expected::format) << file << " at " << at;
        }
    }
}

// Hands every call to a MemoryIo, except that opening the answer throws
// `failure`, as a bug inside the judgement would.
template <typename Failure>
class ThrowingIo final : public platform::ForwardingIo {
  public:
    // The base is built before the member `files`, so at this point it may bind to the store but
    // must not use it.
    ThrowingIo() : ForwardingIo(files) {}
    testio::MemoryIo files;
    std::unique_ptr<platform::InputFile> openRead(const std::string& path) override {
        // Other names are passed on to the store; just the answer fails, and the exception leaves
        // through the code under test.
        if (path == "ans") {
            // The branch not taken is discarded at compile time. With a plain `if`, a type such as
            // std::bad_alloc, which takes no message, would not compile.
            if constexpr (std::is_constructible_v<Failure, const char*>)
                throw Failure("opening the answer");
            else
                throw Failure();
        }
        return files.openRead(path);
    }
};

// A logic error is a bug of the checker, not the contestant's format: the
// test build of the core stops rather than blame the output. Any other
// failure still gives the format verdict.
TEST(RunDeathTest, LogicErrorStopsTheTestBuild) {
    const std::vector<std::string> args = {"5", "in", "out", "ans"};
    // std::out_of_range derives from std::logic_error, the kind that stops the test build;
    // std::runtime_error, used further down, does not.
    ThrowingIo<std::out_of_range> bug;
    bug.files.files = {{"in", "1\n" + uniform}, {"out", "0\n"}};
    // The statement runs in a child process, so neither its death nor a change it makes to `bug`
    // reaches this one, and the files can be copied from `bug` afterwards.
    EXPECT_DEATH(gridflip::run(args, bug), "");

    ThrowingIo<std::runtime_error> failure;
    failure.files.files = bug.files.files;
    EXPECT_EQ(gridflip::run(args, failure), 0);
    EXPECT_EQ(failure.files.out, expected::format);
}

// The machine refusing to open a file (too many open files) is no fault of
// the output's, though it is a runtime_error too, and neither is memory
// running out: no verdict, exit 1, as main runs the program.
template <typename Failure>
void expectNoVerdict() {
    ThrowingIo<Failure> machine;
    machine.files.files = {{"in", "1\n" + uniform}, {"out", "0\n"}};
    // The fault must not end in the handling that gives other failures the format verdict with
    // status 0; the wrapper has to come back with 1.
    EXPECT_EQ(platform::unlessTheMachineFails([&] {
                  return gridflip::run({"5", "in", "out", "ans"}, machine);
              }),
              1);
    // A verdict printed before the fault would still count against the output, hence the check on
    // the text as well as on the status.
    EXPECT_EQ(machine.files.out, "");
}

// MachineFault is a runtime_error, so a handler for that base placed ahead of its own would take
// it. std::bad_alloc is no runtime_error but is a std::exception, so a broad handler could swallow
// it too.
TEST(Run, AMachineFaultIsNoVerdict) {
    expectNoVerdict<platform::MachineFault>();
    expectNoVerdict<std::bad_alloc>();
}

// The first three lists exit with 0 when their line goes out, so there the 1 comes from the failed
// write; the conversion report exits with 1 in either case.
TEST(Run, LineThatCannotBeWrittenIsExitStatus1) {
    const std::vector<std::vector<std::string>> argLists = {
        {"5", "in", "out", "ans"},   // pass
        {"5", "in", "none", "ans"},  // missing output
        {"5", "in"},                 // usage
        {"abc", "in", "out", "ans"}  // conversion report
    };
    for (const auto& args : argLists) {
        testio::MemoryIo io;
        io.files = {{"in", "0"}, {"out", ""}, {"ans", ""}};
        io.failStdout = true;
        EXPECT_EQ(gridflip::run(args, io), 1) << args.size() << " " << args[0];
    }
}

// Three names of 5001 characters that differ in the first one alone. A path cut to a fixed buffer
// would not be found in the store, and the run could not pass.
TEST(Run, PathsOfAnyLength) {
    const std::string longName = std::string(5000, 'p');
    testio::MemoryIo io;
    io.files = {{"i" + longName, "0"}, {"o" + longName, ""}, {"a" + longName, ""}};
    EXPECT_EQ(gridflip::run({"7", "i" + longName, "o" + longName, "a" + longName}, io), 0);
    EXPECT_EQ(io.out, expected::pass(" 7"));
}

// The bytes themselves, so a fault of the literal encoder cannot hide
// behind both sides using it.
TEST(Run, MessagesAreWindows1251Bytes) {
    testio::MemoryIo io;
    // Just the input is stored, which leads to the missing-output verdict, its score 0 padded to
    // two characters.
    io.files = {{"in", "0"}};
    gridflip::run({"5", "in", "out", "ans"}, io);
    EXPECT_EQ(io.out,
              " 0 - \xC2\xB3\xE4\xF1\xF3\xF2\xED\xB3\xE9 \xF4\xE0\xE9\xEB \xE2\xE8\xE2\xEE\xE4\xF3"
              " | Output file is missing\r\n");

    // The store is used again; without this the first verdict could still stand in front of the
    // second.
    io.out.clear();
    // One square of half side 1 with the cells 1 2 3 4, and one move whose index 1 is in range. As
    // the index is judged first, it has to be valid for the `#` to be reported.
    io.files = {{"in", "1 1 1 2 3 4"}, {"out", "1\n#1\n"}, {"ans", "0"}};
    gridflip::run({"5", "in", "out", "ans"}, io);
    EXPECT_EQ(
        io.out,
        " 0 - \xCD\xE5\xE2\xB3\xF0\xED\xE8\xE9 \xF4\xEE\xF0\xEC\xE0\xF2 \xE2\xE8\xE2\xEE\xE4\xF3,"
        " \xEF\xE5\xF0\xF8\xE8\xE9 \xF1\xE8\xEC\xE2\xEE\xEB \xF0\xFF\xE4\xEA\xE0 \xED\xE5 + \xB3"
        " \xED\xE5 -, \xEA\xE2\xE0\xE4\xF0\xE0\xF2 1 | Wrong output format. First symbol of line"
        " turned out to be neither + nor -, square #1\r\n");
}

}  // namespace
