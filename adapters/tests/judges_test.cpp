// SPDX-License-Identifier: MIT
// Every verdict class of every program, run exactly as each judge runs a
// validator of its convention: arguments, standard input, feedback folder or
// result file, in a scratch folder; the exit status, the files written and
// the bytes on standard output and standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "adapters/conventions.h"
#include "adapters/encoding.h"
#include "platform/cp1251.h"
#include "tests/harness/blackbox.h"

namespace {

using judgement::Kind;

std::string example(const std::string& path) {
    std::ifstream in(std::string(CHECKERS_EXAMPLES) + "/" + path, std::ios::binary);
    if (!in) throw std::runtime_error("no example file " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One test of one program: its files (nullopt: absent) and what the core says.
struct Fixture {
    std::string name;
    std::string program;
    Kind kind;
    std::string input;
    std::optional<std::string> output, answer;
    std::string message;  // Windows-1251
    // gridflip's answer holds one value per square: the jury is told so.
    bool holdsValues = false;
};

constexpr std::string_view kWrongFormat = "Невірний формат виводу | Wrong output format"_cp1251;

std::vector<Fixture> fixtures() {
    // Every judge hands gridflip the jury's output as the answer: a count and
    // moves per square, read under the contestant's rules.
    const std::string square = example("gridflip/wrong-moves/input.txt");
    const std::string solved = "2\n-2\n+1\n";  // a jury's output that solves `square`
    const std::string wrongFormat(kWrongFormat);
    return {
        {"gridflip accepted", "gridflip", Kind::accepted, example("gridflip/pass/input.txt"),
         example("gridflip/pass/output.txt"), example("gridflip/pass/output.txt"), "OK"},
        {"gridflip accepted, the jury found no solution", "gridflip", Kind::accepted, square,
         solved, "-1\n", "OK"},
        {"gridflip wrong answer", "gridflip", Kind::wrongAnswer, square,
         example("gridflip/wrong-moves/output.txt"), solved,
         std::string(
             "Невірна відповідь для квадрату 1. Послідовність ходів не приводить до "
             "потрібного результату | Wrong answer. Solution is wrong for square #1"_cp1251)},
        {"gridflip wrong answer, -1 where the jury solved it", "gridflip", Kind::wrongAnswer,
         square, "-1\n", solved,
         std::string("Невірна відповідь для квадрату 1. Програма вивела -1, проте зведення "
                     "квадрату можливе | Wrong answer, output declares that there is no "
                     "solution for square #1 but there is"_cp1251)},
        {"gridflip presentation error", "gridflip", Kind::presentationError, square,
         "2\r\n+1\r\nx2\r\n", solved,
         std::string("Невірний формат виводу, перший символ рядка не + і не -, квадрат 1 | Wrong "
                     "output format. First symbol of line turned out to be neither + nor -, "
                     "square #1"_cp1251)},
        {"gridflip judge error, the jury's output holds no number", "gridflip", Kind::judgeError,
         square, solved, "two\n", wrongFormat},
        {"gridflip judge error, the jury's moves fail", "gridflip", Kind::judgeError, square,
         solved, example("gridflip/wrong-moves/output.txt"), wrongFormat},
        {"gridflip judge error, the jury's output ends early", "gridflip", Kind::judgeError, square,
         solved, "2\n-2\n", wrongFormat},
        {"gridflip judge error, the jury's move has no sign", "gridflip", Kind::judgeError, square,
         solved, "2\n2\n+1\n", wrongFormat},
        {"gridflip judge error, the jury's output goes on", "gridflip", Kind::judgeError, square,
         solved, solved + "+1\n", wrongFormat},
        {"gridflip judge error, one value per square", "gridflip", Kind::judgeError,
         example("gridflip/pass/input.txt"), example("gridflip/pass/output.txt"),
         example("gridflip/pass/answer.txt"), wrongFormat, true},
        {"gridflip judge error, one value for one square", "gridflip", Kind::judgeError, square,
         solved, "5\r\n", wrongFormat, true},
        {"linematch accepted", "linematch", Kind::accepted, "", "42\n", "42\r\n",
         std::string("числа збігаються"_cp1251)},
        {"linematch wrong answer", "linematch", Kind::wrongAnswer, "", "41\n", "42\n",
         std::string("числа різні"_cp1251)},
        {"linematch presentation error", "linematch", Kind::presentationError, "", std::nullopt,
         "42\n", std::string("не вдалось відкрити вихідний файл учасника"_cp1251)},
        {"linematch judge error", "linematch", Kind::judgeError, "", "42\n", std::nullopt,
         std::string("не вдалось відкрити файл з відповіддю"_cp1251)},
        {"check accepted", "check", Kind::accepted, "", "1 2 3\n", "1\n2\n3\n",
         std::string("Всі числа співпадають!"_cp1251)},
        {"check wrong answer", "check", Kind::wrongAnswer, "", "1 5 3\n", "1 2 3\n",
         std::string("Різні числа на 2-ому місці!"_cp1251)},
        {"check presentation error", "check", Kind::presentationError, "", "1 x 3\n", "1 2 3\n",
         std::string("Не можна зчитати 2-те число!"_cp1251)},
        {"check judge error", "check", Kind::judgeError, "", "1 2 3\n", std::nullopt,
         std::string("Не вдалось вiдкрити файл вiдповiдей!"_cp1251)},
        // testlib's integer checker fails on an answer item that is no
        // integer, whatever the output holds at that place.
        {"check answer no integer where the output ends", "check", Kind::judgeError, "", "1\n",
         "1 two\n", std::string("Різна кількість чисел у файлах!"_cp1251)},
        {"check answer no integer against an unreadable output", "check", Kind::judgeError, "",
         "1 x\n", "1 two\n", std::string("Не можна зчитати 2-те число!"_cp1251)},
    };
}

// Lays out the test's files; the output's name is "output.txt" and, when it
// is absent, "output.txt" is a folder, which cannot be read as a stream.
void layOut(const blackbox::Sandbox& scratch, const Fixture& f) {
    scratch.write("input.txt", f.input);
    if (f.output)
        scratch.write("output.txt", *f.output);
    else
        scratch.mkdir("output.txt");
    if (f.answer) scratch.write("answer.txt", *f.answer);
}

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

std::size_t lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The second line of a gridflip judge error on an answer of one value per
// square ends with the convention's way out.
const std::string kValuesNote = "the answer holds one value per square: ";
const std::string kJuryOutputs = "make each answer the jury solution's output";

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(Kattis, ExitCodeAndJudgeMessageOfEveryVerdict) {
    for (const Fixture& f : fixtures()) {
        if (!f.output) continue;  // standard input is always there: see below
        SCOPED_TRACE(f.name);
        blackbox::Sandbox scratch;
        layOut(scratch, f);
        scratch.mkdir("feedback");
        blackbox::Result o =
            blackbox::run(scratch, {"input.txt", "answer.txt", "feedback/"},
                          {.program = f.program + "-kattis", .stdinName = "output.txt"});
        EXPECT_EQ(o.status, f.kind == Kind::accepted ? 42 : f.kind == Kind::judgeError ? 1 : 43);
        EXPECT_EQ(o.out, "");
        // An accepted test leaves the folder empty; else the jury's channel
        // only, nothing for the team.
        if (f.kind == Kind::accepted) {
            EXPECT_TRUE(scratch.list("feedback").empty());
            EXPECT_EQ(o.err, "");
            continue;
        }
        ASSERT_EQ(scratch.list("feedback"), std::vector<std::string>{"judgemessage.txt"});
        std::string message = scratch.read("feedback/judgemessage.txt");
        EXPECT_EQ(firstLine(message), adapters::utf8FromCp1251(f.message));
        EXPECT_EQ(lines(message), 2u) << message;
        EXPECT_EQ(endsWith(message, kValuesNote + "add the validator flag values, or " +
                                        kJuryOutputs + "\n"),
                  f.holdsValues)
            << message;
        EXPECT_EQ(o.err, f.kind == Kind::judgeError ? message : "");
    }
}

// Standard input the judge handed over but that cannot be read as a stream,
// and an empty feedback folder argument: the judge's set-up, exit 1 with the
// reason on standard error, never the contestant's 43.
TEST(Kattis, AStandardInputThatCannotBeReadAndAnEmptyFeedbackArgumentAreJudgeErrors) {
    struct Case {
        const char* name;
        blackbox::Options options;
        std::string feedback, err;
    } cases[] = {
        {"a folder (EISDIR)",
         {.stdinName = "folder"},
         "feedback/",
         "cannot read standard input: Is a directory\n"},
        {"opened for writing only (EBADF)",
         {.stdinName = "output.txt", .stdinWriteOnly = true},
         "feedback/",
         "cannot read standard input: Bad file descriptor\n"},
        {"an object that takes no read (EINVAL)",
         {.stdinEpoll = true},
         "feedback/",
         "cannot read standard input: Invalid argument\n"},
        {"an empty feedback argument",
         {.stdinName = "output.txt"},
         "",
         "the feedback folder argument is empty\n"},
    };
    for (const char* program : {"gridflip", "linematch", "check"}) {
        for (Case c : cases) {
            SCOPED_TRACE(std::string(program) + ", " + c.name);
            blackbox::Sandbox scratch;
            scratch.write("input.txt", "1\n1\n0 0\n0 0\n");
            scratch.write("output.txt", "0\n");
            scratch.write("answer.txt", "0\n");
            scratch.mkdir("folder");
            scratch.mkdir("feedback");
            c.options.program = program + std::string("-kattis");
            blackbox::Result o =
                blackbox::run(scratch, {"input.txt", "answer.txt", c.feedback}, c.options);
            EXPECT_EQ(o.status, 1);
            EXPECT_EQ(o.out, "");
            EXPECT_EQ(o.err.substr(0, c.err.size()), c.err) << o.err;
            // The jury's file as on any judge error, where there is a folder.
            if (c.feedback.empty()) {
                EXPECT_TRUE(scratch.list("feedback").empty());
            } else {
                EXPECT_EQ(scratch.read("feedback/judgemessage.txt"), o.err);
            }
            EXPECT_EQ(scratch.list("").size(), 5u);
        }
    }
}

// Standard error read as CMS's trusted step reads it: the first line, stripped,
// is the contestant's text; every later line that is not blank must start
// "ADMIN_MESSAGE:" (any other is logged as an unknown command), and neither
// may hold a character its sanitiser refuses.
struct CmsStderr {
    std::string text, admin;
    bool unknownCommand = false;
};

std::string stripped(const std::string& line) {
    const char* space = " \t\r\n\v\f";
    std::size_t begin = line.find_first_not_of(space);
    if (begin == std::string::npos) return {};
    return line.substr(begin, line.find_last_not_of(space) - begin + 1);
}

CmsStderr cmsParse(const std::string& err) {
    CmsStderr parsed;
    std::size_t start = 0;
    for (bool first = true; start < err.size(); first = false) {
        std::size_t end = err.find('\n', start);
        if (end == std::string::npos) end = err.size() - 1;
        std::string line = stripped(err.substr(start, end + 1 - start));
        start = end + 1;
        if (first) {
            parsed.text = line;
        } else if (line.rfind("ADMIN_MESSAGE:", 0) == 0) {
            std::string admin = stripped(line.substr(14));
            parsed.admin = parsed.admin.empty() ? admin : parsed.admin + " " + admin;
        } else if (!line.empty()) {
            parsed.unknownCommand = true;
        }
    }
    return parsed;
}

bool cmsRefuses(const std::string& text) {
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\t') || b == 0x7F) return true;
    }
    // U+0080..U+00BF: C2 80..C2 BF in UTF-8.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) == 0xC2 &&
            static_cast<unsigned char>(text[i + 1]) <= 0xBF)
            return true;
    return false;
}

// With the validator flag "values" the answer is the four-argument judge's:
// one value per square. Each stored example of the four-argument gridflip
// gives its verdict text, the Kattis way.
TEST(Kattis, GridflipWithValuesReadsTheFourArgumentAnswers) {
    int examples = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(CHECKERS_EXAMPLES) + "/gridflip")) {
        const std::string name = "gridflip/" + entry.path().filename().string();
        if (!std::filesystem::exists(entry.path() / "output.txt")) continue;  // stdin is there
        SCOPED_TRACE(name);
        ++examples;
        const std::string expected = example(name + "/expected");
        const std::size_t dash = expected.find(" - ");
        ASSERT_NE(dash, std::string::npos);
        const bool passed = expected.compare(0, 2, " 0") != 0;
        const std::string message = expected.substr(dash + 3, expected.size() - dash - 5);
        blackbox::Sandbox scratch;
        scratch.write("input.txt", example(name + "/input.txt"));
        scratch.write("output.txt", example(name + "/output.txt"));
        scratch.write("answer.txt", example(name + "/answer.txt"));
        scratch.mkdir("feedback");
        blackbox::Result o =
            blackbox::run(scratch, {"input.txt", "answer.txt", "feedback/", "values"},
                          {.program = "gridflip-kattis", .stdinName = "output.txt"});
        EXPECT_EQ(o.status, passed ? 42 : 43);
        if (passed) {
            EXPECT_TRUE(scratch.list("feedback").empty());
        } else {
            EXPECT_EQ(firstLine(scratch.read("feedback/judgemessage.txt")),
                      adapters::utf8FromCp1251(message));
        }
    }
    EXPECT_GE(examples, 5);
}

TEST(Cms, ScoreAndMessageOfEveryVerdict) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        blackbox::Sandbox scratch;
        layOut(scratch, f);
        blackbox::Result o = blackbox::run(scratch, {"input.txt", "answer.txt", "output.txt"},
                                           {.program = f.program + "-cms"});
        EXPECT_EQ(o.status, f.kind == Kind::judgeError ? 1 : 0);
        EXPECT_EQ(o.out, f.kind == Kind::judgeError ? ""
                         : f.kind == Kind::accepted ? "1.0\n"
                                                    : "0.0\n");
        CmsStderr parsed = cmsParse(o.err);
        EXPECT_EQ(parsed.text, adapters::cmsSafe(adapters::utf8FromCp1251(f.message)));
        EXPECT_FALSE(parsed.unknownCommand) << o.err;
        EXPECT_FALSE(cmsRefuses(parsed.text));
        EXPECT_FALSE(cmsRefuses(parsed.admin)) << parsed.admin;
        // The jury's line for every verdict but a pass, and nothing more.
        EXPECT_EQ(parsed.admin.empty(), f.kind == Kind::accepted) << o.err;
        EXPECT_EQ(endsWith(parsed.admin, kValuesNote + kJuryOutputs), f.holdsValues) << o.err;
        EXPECT_EQ(lines(o.err), f.kind == Kind::accepted ? 1u : 2u) << o.err;
        // Nothing but the streams: no file is left behind.
        EXPECT_EQ(scratch.list("").size(), f.answer ? 3u : 2u);
    }
}

// A score that cannot reach standard output (a full disk) is a judge error,
// and the admins are told why in the words the other forms use.
TEST(Cms, AScoreThatCannotBeWrittenIsAJudgeErrorThatSaysSo) {
    if (blackbox::launched()) GTEST_SKIP() << "needs /dev/full";
    for (const Fixture& f : fixtures()) {
        if (f.kind == Kind::judgeError) continue;  // no score to deliver
        SCOPED_TRACE(f.name);
        blackbox::Sandbox scratch;
        layOut(scratch, f);
        blackbox::Result o =
            blackbox::run(scratch, {"input.txt", "answer.txt", "output.txt"},
                          {.program = f.program + "-cms", .stdoutPath = "/dev/full"});
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(cmsParse(o.err).text, "cannot write standard output") << o.err;
    }
}

// testlib's text-mode line end in the .exe files is CR LF.
bool windowsBuild() {
    return blackbox::windowsPrograms();
}
std::string lineEnd() {
    return windowsBuild() ? "\r\n" : "\n";
}

// What testlib.h 0.9.45 writes to standard error with a result file: a line
// end, then "See file to check exit message" and a line end, in text mode.
std::string seeFile() {
    return lineEnd() + "See file to check exit message" + lineEnd();
}

int testlibStatus(Kind kind) {
    return static_cast<int>(kind);  // 0 ok, 1 wrong answer, 2 presentation error, 3 fail
}

TEST(Testlib, MessageOnStandardErrorWithoutAResultFile) {
    const char* prefix[] = {"ok ", "wrong answer ", "wrong output format ", "FAIL "};
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        blackbox::Sandbox scratch;
        layOut(scratch, f);
        blackbox::Result o = blackbox::run(scratch, {"input.txt", "output.txt", "answer.txt"},
                                           {.program = f.program + "-testlib"});
        EXPECT_EQ(o.status, testlibStatus(f.kind));
        EXPECT_EQ(o.out, "");
        // UTF-8, in the Windows build too.
        std::string head = prefix[static_cast<int>(f.kind)] + adapters::utf8FromCp1251(f.message);
        EXPECT_EQ(o.err.substr(0, head.size()), head);
        EXPECT_EQ(lines(o.err), 1u);
        EXPECT_EQ(o.err.substr(o.err.size() - lineEnd().size()), lineEnd());
        EXPECT_EQ(endsWith(o.err, kValuesNote + kJuryOutputs + lineEnd()), f.holdsValues);
    }
}

TEST(Testlib, MessageInTheResultFile) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        blackbox::Sandbox scratch;
        layOut(scratch, f);
        blackbox::Result o =
            blackbox::run(scratch, {"input.txt", "output.txt", "answer.txt", "res.txt"},
                          {.program = f.program + "-testlib"});
        EXPECT_EQ(o.status, testlibStatus(f.kind));
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, seeFile());
        std::string result = scratch.read("res.txt");
        const std::string message = adapters::utf8FromCp1251(f.message);
        EXPECT_EQ(result.substr(0, message.size()), message);
        if (f.kind == Kind::accepted) {
            EXPECT_EQ(result, message);
        }
        EXPECT_EQ(lines(result), 0u);
    }
}

TEST(Testlib, AppesResultFileIsXmlInUtf8) {
    const char* outcome[] = {"accepted", "wrong-answer", "presentation-error", "fail"};
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        blackbox::Sandbox scratch;
        layOut(scratch, f);
        blackbox::Result o =
            blackbox::run(scratch, {"input.txt", "output.txt", "answer.txt", "res.xml", "-appes"},
                          {.program = f.program + "-testlib"});
        EXPECT_EQ(o.status, testlibStatus(f.kind));
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, seeFile());
        std::string xml = scratch.read("res.xml");
        std::string head = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>") +
                           "<result outcome = \"" + outcome[static_cast<int>(f.kind)] + "\">" +
                           adapters::xmlSafe(adapters::utf8FromCp1251(f.message));
        EXPECT_EQ(xml.substr(0, head.size()), head);
        const std::string tail = windowsBuild() ? "</result>\r\n" : "</result>\n";
        ASSERT_GE(xml.size(), tail.size());
        EXPECT_EQ(xml.substr(xml.size() - tail.size()), tail);
        if (f.kind == Kind::accepted) {
            EXPECT_EQ(xml, head + tail);
        }
    }
}

TEST(Testlib, ArgumentsOutsideTheConventionFail) {
    blackbox::Sandbox scratch;
    for (std::vector<std::string> args : {std::vector<std::string>{"input.txt", "output.txt"},
                                          {"input.txt", "output.txt", "answer.txt", "r", "-x"},
                                          {"input.txt", "--testset", "t", "output.txt"}}) {
        blackbox::Result o = blackbox::run(scratch, args, {.program = "check-testlib"});
        EXPECT_EQ(o.status, 3);
        const std::string tail =
            " [--testset NAME] [--group NAME] input output answer [result_file [-appes]]" +
            lineEnd();
        ASSERT_GE(o.err.size(), tail.size()) << o.err;
        EXPECT_EQ(o.err.substr(0, 12), "FAIL usage: ");
        EXPECT_EQ(o.err.substr(o.err.size() - tail.size()), tail);
        // The program as it was called; under a launcher the system may
        // spell the path its own way.
        if (!windowsBuild()) {
            EXPECT_EQ(o.err, "FAIL usage: " + blackbox::binDir() + "/check-testlib" + tail);
        }
    }
}

// A result file that cannot be written (here a folder of that name): the
// message goes to standard error as without one, with FAIL, and nothing
// points at the file.
TEST(Testlib, AResultFileThatCannotBeWrittenIsAFailOnStandardError) {
    for (const Fixture& f : fixtures()) {
        if (f.program != "check") continue;
        SCOPED_TRACE(f.name);
        blackbox::Sandbox scratch;
        layOut(scratch, f);
        scratch.mkdir("res.txt");
        blackbox::Result o =
            blackbox::run(scratch, {"input.txt", "output.txt", "answer.txt", "res.txt"},
                          {.program = "check-testlib"});
        EXPECT_EQ(o.status, 3);
        EXPECT_EQ(o.err.substr(0, 5), "FAIL ") << o.err;
        EXPECT_NE(o.err.find("res.txt"), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find("See file"), std::string::npos) << o.err;
        EXPECT_EQ(lines(o.err), 1u) << o.err;
        EXPECT_EQ(o.err.substr(o.err.size() - lineEnd().size()), lineEnd());
    }
}

// testlib's checkers strip "--testset NAME" and "--group NAME" wherever they
// stand; the verdict is the one without them.
TEST(Testlib, TestsetAndGroupAnywhereAreIgnored) {
    const std::vector<std::vector<std::string>> calls = {
        {"--testset", "tests", "--group", "1", "input.txt", "output.txt", "answer.txt"},
        {"input.txt", "--group", "samples", "output.txt", "answer.txt", "--testset", "pre"},
        {"input.txt", "output.txt", "answer.txt", "res.txt", "--group", ""},
    };
    for (const Fixture& f : fixtures()) {
        if (f.program != "check") continue;
        for (const std::vector<std::string>& args : calls) {
            SCOPED_TRACE(f.name + ", " + args[0] + " " + args[1]);
            blackbox::Sandbox scratch;
            layOut(scratch, f);
            blackbox::Result o = blackbox::run(scratch, args, {.program = "check-testlib"});
            EXPECT_EQ(o.status, testlibStatus(f.kind));
            const bool toFile = args.size() == 6;
            const char* prefix[] = {"ok ", "wrong answer ", "wrong output format ", "FAIL "};
            const std::string head = (toFile ? "" : prefix[static_cast<int>(f.kind)]) +
                                     adapters::utf8FromCp1251(f.message);
            const std::string message = toFile ? scratch.read("res.txt") : o.err;
            EXPECT_EQ(message.substr(0, head.size()), head);
            if (toFile) {
                EXPECT_EQ(o.err, seeFile());
            }
        }
    }
}

// An option without its value is FAIL with testlib.h's own words; a group,
// unlike a testset, may be empty.
TEST(Testlib, AnOptionWithoutItsValueFails) {
    const std::string testset = "Expected non-empty testset after --testset command line parameter";
    const std::string group = "Expected group after --group command line parameter";
    const struct {
        std::vector<std::string> args;
        const std::string& message;
    } cases[] = {
        {{"input.txt", "output.txt", "answer.txt", "--testset"}, testset},
        {{"input.txt", "output.txt", "answer.txt", "--testset", ""}, testset},
        {{"--testset", "", "input.txt", "output.txt", "answer.txt"}, testset},
        {{"input.txt", "output.txt", "answer.txt", "--group"}, group},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        blackbox::Sandbox scratch;
        scratch.write("input.txt", "");
        scratch.write("output.txt", "1\n");
        scratch.write("answer.txt", "1\n");
        blackbox::Result o = blackbox::run(scratch, c.args, {.program = "check-testlib"});
        EXPECT_EQ(o.status, 3);
        EXPECT_EQ(o.err, "FAIL " + c.message + lineEnd());
    }
}

TEST(Ejudge, ExitCodeAndMessageOfEveryVerdict) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        blackbox::Sandbox scratch;
        layOut(scratch, f);
        blackbox::Result o = blackbox::run(scratch, {"input.txt", "output.txt", "answer.txt"},
                                           {.program = f.program + "-ejudge"});
        static constexpr int status[] = {0, 5, 4, 6};
        EXPECT_EQ(o.status, status[static_cast<int>(f.kind)]);
        // ejudge joins both streams into the checker comment it may show
        // the contestant: the message alone, never the jury's files, whole
        // in ejudge's 128 bytes (gridflip's English half where the two
        // languages are longer); the note on an answer of one value per
        // square after it.
        std::string message = adapters::utf8FromCp1251(f.message);
        const std::string note = f.holdsValues ? kValuesNote + kJuryOutputs + "\n" : "";
        if (message.size() + 1 + note.size() > 129) message.erase(0, message.rfind(" | ") + 3);
        EXPECT_EQ(o.out + o.err, message + "\n" + note);
        EXPECT_LE(o.err.size(), 129u);
    }
}

// "--version" alone: the form's name and the project's version, status 0;
// "--help" alone: the usage line, status 0.
TEST(Testlib, VersionAndHelpAloneAnswerOnStandardOutput) {
    const std::vector<std::string> conventions =
        windowsBuild() ? std::vector<std::string>{"testlib"}
                       : std::vector<std::string>{"kattis", "cms", "testlib", "ejudge"};
    for (const char* program : {"gridflip", "linematch", "check"}) {
        for (const std::string& convention : conventions) {
            const std::string name = program + ("-" + convention);
            SCOPED_TRACE(name);
            blackbox::Sandbox scratch;
            blackbox::Result o = blackbox::run(scratch, {"--version"}, {.program = name});
            EXPECT_EQ(o.status, 0);
            EXPECT_EQ(o.out, name + " " + CHECKERS_VERSION + "\n");
            EXPECT_EQ(o.err, "");
            EXPECT_TRUE(scratch.list("").empty());
            o = blackbox::run(scratch, {"--help"}, {.program = name});
            EXPECT_EQ(o.status, 0);
            EXPECT_EQ(o.out.substr(0, 7), "usage: ");
            EXPECT_NE(o.out.find(name), std::string::npos) << o.out;  // ".exe" may follow
            EXPECT_NE(o.out.find(" input "), std::string::npos) << o.out;
            EXPECT_EQ(lines(o.out), 1u);
            EXPECT_EQ(o.err, "");
            EXPECT_TRUE(scratch.list("").empty());
        }
    }
}

}  // namespace
