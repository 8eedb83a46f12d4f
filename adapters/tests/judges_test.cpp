// Every verdict class of every program, run exactly as each judge runs a
// validator of its convention: arguments, standard input, feedback folder or
// result file, in a scratch folder; the exit status, the files written and
// the bytes on standard output and standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "conventions.h"
#include "cp1251.h"
#include "encoding.h"
#include "judge_call.h"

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
};

std::vector<Fixture> fixtures() {
    const std::string square = example("gridflip/wrong-moves/input.txt");
    return {
        {"gridflip accepted", "gridflip", Kind::accepted, example("gridflip/pass/input.txt"),
         example("gridflip/pass/output.txt"), example("gridflip/pass/answer.txt"), "OK"},
        {"gridflip wrong answer", "gridflip", Kind::wrongAnswer, square,
         example("gridflip/wrong-moves/output.txt"), example("gridflip/wrong-moves/answer.txt"),
         std::string(
             "Невірна відповідь для квадрату 1. Послідовність ходів не приводить до "
             "потрібного результату | Wrong answer. Solution is wrong for square #1"_cp1251)},
        {"gridflip presentation error", "gridflip", Kind::presentationError, square,
         "2\r\n+1\r\nx2\r\n", "2\n",
         std::string("Невірний формат виводу, перший символ рядка не + і не -, квадрат 1 | Wrong "
                     "output format. First symbol of line turned out to be neither + nor -, "
                     "square #1"_cp1251)},
        {"gridflip judge error", "gridflip", Kind::judgeError, square,
         example("gridflip/wrong-moves/output.txt"), "two\n",
         std::string("Невірний формат виводу | Wrong output format"_cp1251)},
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
    };
}

// Lays out the test's files; the output's name is "output.txt" and, when it
// is absent, "output.txt" is a folder, which cannot be read as a stream.
void layOut(const judgecall::Scratch& scratch, const Fixture& f) {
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

TEST(Kattis, ExitCodeAndJudgeMessageOfEveryVerdict) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        judgecall::Scratch scratch;
        layOut(scratch, f);
        scratch.mkdir("feedback");
        judgecall::Outcome o = judgecall::run(
            scratch, f.program + "-kattis", {"input.txt", "answer.txt", "feedback/"}, "output.txt");
        EXPECT_EQ(o.status, f.kind == Kind::accepted ? 42 : f.kind == Kind::judgeError ? 1 : 43);
        EXPECT_EQ(o.out, "");
        // The jury's channel only: nothing for the team.
        ASSERT_EQ(scratch.list("feedback"), std::vector<std::string>{"judgemessage.txt"});
        std::string message = scratch.read("feedback/judgemessage.txt");
        EXPECT_EQ(firstLine(message), adapters::utf8FromCp1251(f.message));
        EXPECT_EQ(lines(message), f.kind == Kind::accepted ? 1u : 2u) << message;
        EXPECT_EQ(o.err, f.kind == Kind::judgeError ? message : "");
    }
}

TEST(Cms, ScoreAndMessageOfEveryVerdict) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        judgecall::Scratch scratch;
        layOut(scratch, f);
        judgecall::Outcome o =
            judgecall::run(scratch, f.program + "-cms", {"input.txt", "answer.txt", "output.txt"});
        EXPECT_EQ(o.status, f.kind == Kind::judgeError ? 1 : 0);
        EXPECT_EQ(o.out, f.kind == Kind::judgeError ? ""
                         : f.kind == Kind::accepted ? "1.0\n"
                                                    : "0.0\n");
        EXPECT_EQ(firstLine(o.err), adapters::cmsSafe(adapters::utf8FromCp1251(f.message)));
        EXPECT_EQ(lines(o.err), f.kind == Kind::accepted ? 1u : 2u) << o.err;
        // Nothing but the streams: no file is left behind.
        EXPECT_EQ(scratch.list("").size(), f.answer ? 3u : 2u);
    }
}

// testlib's text-mode line end in the .exe files is CR LF.
bool windowsBuild() {
    return judgecall::windowsPrograms();
}
std::string lineEnd() {
    return windowsBuild() ? "\r\n" : "\n";
}

int testlibStatus(Kind kind) {
    return static_cast<int>(kind);  // 0 ok, 1 wrong answer, 2 presentation error, 3 fail
}

TEST(Testlib, MessageOnStandardErrorWithoutAResultFile) {
    const char* prefix[] = {"ok ", "wrong answer ", "wrong output format ", "FAIL "};
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        judgecall::Scratch scratch;
        layOut(scratch, f);
        judgecall::Outcome o = judgecall::run(scratch, f.program + "-testlib",
                                              {"input.txt", "output.txt", "answer.txt"});
        EXPECT_EQ(o.status, testlibStatus(f.kind));
        EXPECT_EQ(o.out, "");
        std::string head = prefix[static_cast<int>(f.kind)] + f.message;
        EXPECT_EQ(o.err.substr(0, head.size()), head);
        EXPECT_EQ(lines(o.err), 1u);
        EXPECT_EQ(o.err.substr(o.err.size() - lineEnd().size()), lineEnd());
    }
}

TEST(Testlib, MessageInTheResultFile) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        judgecall::Scratch scratch;
        layOut(scratch, f);
        judgecall::Outcome o = judgecall::run(scratch, f.program + "-testlib",
                                              {"input.txt", "output.txt", "answer.txt", "res.txt"});
        EXPECT_EQ(o.status, testlibStatus(f.kind));
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, "");
        std::string result = scratch.read("res.txt");
        EXPECT_EQ(result.substr(0, f.message.size()), f.message);
        if (f.kind == Kind::accepted) {
            EXPECT_EQ(result, f.message);
        }
        EXPECT_EQ(lines(result), 0u);
    }
}

TEST(Testlib, AppesResultFileIsXmlInWindows1251) {
    const char* outcome[] = {"accepted", "wrong-answer", "presentation-error", "fail"};
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        judgecall::Scratch scratch;
        layOut(scratch, f);
        judgecall::Outcome o =
            judgecall::run(scratch, f.program + "-testlib",
                           {"input.txt", "output.txt", "answer.txt", "res.xml", "-appes"});
        EXPECT_EQ(o.status, testlibStatus(f.kind));
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, "");
        std::string xml = scratch.read("res.xml");
        std::string head = std::string("<?xml version=\"1.0\" encoding=\"windows-1251\"?>") +
                           "<result outcome = \"" + outcome[static_cast<int>(f.kind)] + "\">" +
                           adapters::xmlSafe(f.message);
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
    judgecall::Scratch scratch;
    for (std::vector<std::string> args : {std::vector<std::string>{"input.txt", "output.txt"},
                                          {"input.txt", "output.txt", "answer.txt", "r", "-x"}}) {
        judgecall::Outcome o = judgecall::run(scratch, "check-testlib", args);
        EXPECT_EQ(o.status, 3);
        EXPECT_EQ(o.err.substr(0, 5), "FAIL ");
    }
}

TEST(Ejudge, ExitCodeAndMessageOfEveryVerdict) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        judgecall::Scratch scratch;
        layOut(scratch, f);
        judgecall::Outcome o = judgecall::run(scratch, f.program + "-ejudge",
                                              {"input.txt", "output.txt", "answer.txt"});
        static constexpr int status[] = {0, 5, 4, 6};
        EXPECT_EQ(o.status, status[static_cast<int>(f.kind)]);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(firstLine(o.err), adapters::utf8FromCp1251(f.message));
        EXPECT_EQ(lines(o.err), f.kind == Kind::accepted ? 1u : 2u) << o.err;
    }
}

}  // namespace
