// SPDX-License-Identifier: MIT
// Each convention's arguments and formatting, byte for byte.
#include "adapters/conventions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "adapters/encoding.h"
#include "check/verdicts.h"
#include "gridflip/verdicts.h"
#include "linematch/verdicts.h"
#include "platform/cp1251.h"

namespace {

using adapters::Call;
using adapters::Delivery;
using judgement::Kind;

// Leaves every other field of the Result at its default, so a test that needs another one, such as
// answerHoldsValues, sets it on the returned object.
judgement::Result result(Kind kind, std::string_view message) {
    judgement::Result r;
    r.kind = kind;
    r.message = message;
    return r;
}

// Held in CP1251, the encoding the messages reach format() in: 27 bytes, one for each character.
constexpr std::string_view kDiffer = "Різні числа на 3-ому місці!"_cp1251;
// The same text as the conventions must write it: each of the 20 Cyrillic letters takes two bytes
// in UTF-8, so 47 bytes in all.
const std::string kDifferUtf8 = "Різні числа на 3-ому місці!";
// Plain ASCII, so a diagnosis reads the same in either encoding, and only the message shows
// whether a conversion was made.
const std::string kWhere = "item 3: the integers differ";

// ASCII bytes must come back unchanged, while a byte from 0x80 up grows to two or three: \xC0
// becomes the two bytes of "А", \x96 the three of an en dash.
TEST(Encoding, Cp1251ToUtf8CoversBothHalves) {
    struct Case {
        std::string cp1251, utf8;
    } cases[] = {
        {"abc 0-9", "abc 0-9"},
        {std::string(kDiffer), kDifferUtf8},
        {"\xB2\xB3\xAA\xBA\xAF\xBF\xA5\xB4\xA8\xB8", "ІіЄєЇїҐґЁё"},
        {"\xB9\xAB\xBB\x96\x97\xA0\x88", "№«»–—\xC2\xA0€"},
        {"\xC0\xFF", "Ая"},
        {"\x98", "\xEF\xBF\xBD"},  // the one byte with no character
    };
    for (const Case& c : cases) EXPECT_EQ(adapters::utf8FromCp1251(c.cp1251), c.utf8);
}

// A row names what it sets; the rest is a valid call's.
struct ParseCase {
    const char* name;
    const adapters::Convention* convention;
    std::vector<std::string> args;
    // When a row sets this to false, only the refusal and a non-empty problem text are checked,
    // and the fields below are not read.
    bool valid = true;
    judgement::Test test{};
    // Left empty, these still assert something: a cms row, for example, requires that parse()
    // filled in neither a feedback folder nor a result file.
    std::string feedbackDir{}, resultFile{};
    bool appes = false;
};

TEST(Conventions, ArgumentsNameTheFilesEachJudgesWay) {
    // Three different names, so that a convention which swaps the output and the answer fails: cms
    // takes them in the opposite order to testlib and ejudge.
    const std::string in = "in.txt", out = "out.txt", ans = "ans.txt";
    const std::string stdin_ = judgement::standardInput;
    // The fields are given by position: maxScore, input, output, answer. Kattis differs only in
    // the output, which is the name that stands for standard input, since its arguments hold no
    // output file.
    const judgement::Test files{1, in, out, ans}, kattisFiles{1, in, stdin_, ans};
    ParseCase cases[] = {
        {.name = "kattis",
         .convention = &adapters::kattis,
         .args = {in, ans, "fb/"},
         .test = kattisFiles,
         .feedbackDir = "fb/"},
        {.name = "kattis extra arguments",
         .convention = &adapters::kattis,
         .args = {in, ans, "fb/", "case_sensitive"},
         .test = kattisFiles,
         .feedbackDir = "fb/"},
        {.name = "kattis without feedback_dir",
         .convention = &adapters::kattis,
         .args = {in, ans},
         .valid = false},
        {.name = "kattis empty feedback_dir",
         .convention = &adapters::kattis,
         .args = {in, ans, ""},
         .valid = false},
        {.name = "cms answer before output",
         .convention = &adapters::cms,
         .args = {in, ans, out},
         .test = files},
        {.name = "cms two files", .convention = &adapters::cms, .args = {in, ans}, .valid = false},
        {.name = "testlib",
         .convention = &adapters::testlib,
         .args = {in, out, ans},
         .test = files},
        {.name = "testlib result file",
         .convention = &adapters::testlib,
         .args = {in, out, ans, "res"},
         .test = files,
         .resultFile = "res"},
        {.name = "testlib -appes",
         .convention = &adapters::testlib,
         .args = {in, out, ans, "res", "-appes"},
         .test = files,
         .resultFile = "res",
         .appes = true},
        {.name = "testlib -APPES",
         .convention = &adapters::testlib,
         .args = {in, out, ans, "res", "-APPES"},
         .test = files,
         .resultFile = "res",
         .appes = true},
        {.name = "testlib other flag",
         .convention = &adapters::testlib,
         .args = {in, out, ans, "res", "-xml"},
         .valid = false},
        {.name = "testlib two files",
         .convention = &adapters::testlib,
         .args = {in, out},
         .valid = false},
        {.name = "testlib six",
         .convention = &adapters::testlib,
         .args = {in, out, ans, "res", "-appes", "x"},
         .valid = false},
        {.name = "ejudge", .convention = &adapters::ejudge, .args = {in, out, ans}, .test = files},
        {.name = "ejudge info file",
         .convention = &adapters::ejudge,
         .args = {in, out, ans, "info"},
         .test = files},
        {.name = "ejudge without answer",
         .convention = &adapters::ejudge,
         .args = {in, out},
         .valid = false},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Call call = c.convention->parse("checker", c.args);
        // ASSERT leaves the whole test, so the rows after a wrong validity are not run; the EXPECT
        // checks below let the loop go on.
        ASSERT_EQ(call.valid, c.valid);
        if (!c.valid) {
            // Only the presence of a text matters here. Its exact wording is compared in
            // UsageNamesTheProgramAsCalled and TestsetAndGroupAreAcceptedAnywhere.
            EXPECT_FALSE(call.problem.empty());
            continue;
        }
        // No convention here passes a maximum score, so parse() has to supply 1 itself.
        EXPECT_EQ(call.test.maxScore, 1);
        EXPECT_EQ(call.test.input, c.test.input);
        EXPECT_EQ(call.test.output, c.test.output);
        EXPECT_EQ(call.test.answer, c.test.answer);
        // A Call has both the kattis and the testlib part whichever convention parsed it, so these
        // three checks hold for each valid row.
        EXPECT_EQ(call.kattis.feedbackDir, c.feedbackDir);
        EXPECT_EQ(call.testlib.resultFile, c.resultFile);
        EXPECT_EQ(call.testlib.appes, c.appes);
    }
}

struct FormatCase {
    const char* name;
    Kind kind;
    // Refers to CP1251 bytes without owning them, so a row must use a literal or a constant that
    // outlives the loop. The expected texts below are in UTF-8.
    std::string_view message;
    std::string diagnosis;
    int status;
    std::string out, err;
    // Pairs of file name and contents. The whole vector is compared, so order and number count,
    // and an empty one means that no file may be delivered.
    std::vector<std::pair<std::string, std::string>> files;
};

// Runs each row through format() with the same parsed call. The Delivery only describes the exit
// status, the two streams and the files, so nothing is written to disk and names such as "fb/" or
// "res" need not exist.
void expectFormats(const adapters::Convention& convention, const Call& call,
                   const std::vector<FormatCase>& cases) {
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        Delivery d = convention.format(result(c.kind, c.message), c.diagnosis, call);
        EXPECT_EQ(d.status, c.status);
        EXPECT_EQ(d.out, c.out);
        EXPECT_EQ(d.err, c.err);
        EXPECT_EQ(d.files, c.files);
    }
}

Call parsed(const adapters::Convention& convention, std::vector<std::string> args) {
    Call call = convention.parse("checker", args);
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions work only in functions that
    // return void. A refused call therefore marks the test as failed but is still handed back.
    EXPECT_TRUE(call.valid);
    return call;
}

TEST(Kattis, ExitCodeAndJudgeMessageForEachClass) {
    const std::string file = "fb/judgemessage.txt";
    // The message in UTF-8 and then the diagnosis, each ending its own line. The feedback file
    // and, for a judge error, standard error must hold the same bytes.
    const std::string text = kDifferUtf8 + "\n" + kWhere + "\n";
    expectFormats(
        adapters::kattis, parsed(adapters::kattis, {"in", "ans", "fb/"}),
        {
            // Nothing for the jury to read: exit 42 alone.
            {"accepted, no file", Kind::accepted, "OK", "", 42, "", "", {}},
            {"wrong answer", Kind::wrongAnswer, kDiffer, kWhere, 43, "", "", {{file, text}}},
            {"presentation error is a wrong answer",
             Kind::presentationError,
             kDiffer,
             kWhere,
             43,
             "",
             "",
             {{file, text}}},
            {"judge error, also on standard error",
             Kind::judgeError,
             kDiffer,
             kWhere,
             1,
             "",
             text,
             {{file, text}}},
        });
}

// A backslash separates only on Windows; on POSIX it is part of the folder's
// name, and a message after it would land in the working folder.
TEST(Kattis, FeedbackDirWithoutSeparatorStillNamesAFileInIt) {
#ifdef _WIN32
    const char* const afterBackslash = "fb\\judgemessage.txt";
#else
    const char* const afterBackslash = "fb\\/judgemessage.txt";
#endif
    // "fb" must gain a separator and "fb/" must not gain a second one. The entries of this braced
    // list must share one type, which they do as pairs of char pointers.
    for (auto [dir, file] :
         {std::pair{"fb", "fb/judgemessage.txt"}, std::pair{"fb/", "fb/judgemessage.txt"},
          std::pair{"fb\\", afterBackslash}}) {
        SCOPED_TRACE(dir);
        Delivery d = adapters::kattis.format(result(Kind::wrongAnswer, "differ"), "",
                                             parsed(adapters::kattis, {"in", "ans", dir}));
        // Has to be fatal: with no file delivered, files[0] on the next line would read past the
        // end of an empty vector.
        ASSERT_EQ(d.files.size(), 1u);
        EXPECT_EQ(d.files[0].first, file);
    }
}

// Every judge hands over its jury's output as the answer; a Kattis validator
// flag "values" keeps gridflip's answer form of the four-argument judge.
TEST(Conventions, TheAnswerIsTheJurysOutputUnlessKattisIsToldValues) {
    using judgement::AnswerForm;
    // Where the word stands decides: "values" counts only after the three Kattis arguments. As the
    // third it is the folder's name, and as ejudge's fourth it is the info argument, so both leave
    // the form at juryOutput.
    struct Case {
        const adapters::Convention* convention;
        std::vector<std::string> args;
        AnswerForm form;
    } cases[] = {
        {&adapters::kattis, {"in", "ans", "fb/"}, AnswerForm::juryOutput},
        {&adapters::kattis, {"in", "ans", "fb/", "values"}, AnswerForm::answer},
        {&adapters::kattis, {"in", "ans", "fb/", "case_sensitive", "values"}, AnswerForm::answer},
        {&adapters::kattis, {"in", "ans", "values"}, AnswerForm::juryOutput},  // the feedback_dir
        {&adapters::cms, {"in", "ans", "out"}, AnswerForm::juryOutput},
        {&adapters::testlib, {"in", "out", "ans"}, AnswerForm::juryOutput},
        {&adapters::ejudge, {"in", "out", "ans", "values"}, AnswerForm::juryOutput},
    };
    for (const Case& c : cases) {
        // The inner parentheses build a std::string first, so the sum is also valid if name is a
        // plain char pointer.
        SCOPED_TRACE(c.convention->name + (" " + c.args.back()));
        Call call = parsed(*c.convention, c.args);
        EXPECT_EQ(call.test.answerForm, c.form);
    }
}

// testlib takes --testset and --group with their values anywhere and drops
// them; without a value it refuses as testlib does.
TEST(Testlib, TestsetAndGroupAreAcceptedAnywhere) {
    // Options leave together with their values before the rest is read by position. The fourth row
    // has eight arguments, yet in, out, ans and res remain, so it is valid and res is the result
    // file. The last row has four, but only two files remain, so it gets the usage text. An empty
    // group is accepted, an empty testset is not.
    struct Case {
        std::vector<std::string> args;
        std::string problem;  // empty: valid
        std::string resultFile;
    } cases[] = {
        {{"--testset", "tests", "in", "out", "ans"}, "", ""},
        {{"in", "--group", "g1", "out", "ans"}, "", ""},
        {{"in", "out", "ans", "--testset", "t", "--group", "g"}, "", ""},
        {{"in", "out", "--group", "", "ans", "res", "--testset", "pre"}, "", "res"},
        {{"--group", "--testset", "in", "out", "ans"}, "", ""},  // the group is "--testset"
        {{"in", "out", "ans", "--testset"},
         "Expected non-empty testset after --testset command line parameter",
         ""},
        {{"--testset", "", "in", "out", "ans"},
         "Expected non-empty testset after --testset command line parameter",
         ""},
        {{"in", "out", "ans", "--group"},
         "Expected group after --group command line parameter",
         ""},
        {{"in", "out", "--group", "g"},
         "usage: checker [--testset NAME] [--group NAME] input output answer [result_file "
         "[-appes]]",
         ""},
    };
    for (const Case& c : cases) {
        // Reads three arguments without a check, so each row needs at least three; the shortest
        // here have four.
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
        Call call = adapters::testlib.parse("checker", c.args);
        EXPECT_EQ(call.valid, c.problem.empty());
        // Compared for valid rows too, where the problem must be empty.
        EXPECT_EQ(call.problem, c.problem);
        if (!call.valid) continue;
        EXPECT_EQ(call.test.input, "in");
        EXPECT_EQ(call.test.output, "out");
        EXPECT_EQ(call.test.answer, "ans");
        EXPECT_EQ(call.testlib.resultFile, c.resultFile);
    }
}

TEST(Conventions, UsageNamesTheProgramAsCalled) {
    struct Case {
        const adapters::Convention* convention;
        std::string problem;
    } cases[] = {
        {&adapters::kattis, "usage: /p/v input answer feedback_dir [flags...] < output"},
        {&adapters::cms, "usage: /p/v input correct_output contestant_output"},
        {&adapters::testlib,
         "usage: /p/v [--testset NAME] [--group NAME] input output answer [result_file [-appes]]"},
        {&adapters::ejudge, "usage: /p/v input output answer [info]"},
    };
    for (const Case& c : cases) {
        // A single argument is too few for each of the four conventions. The program's name holds
        // slashes to show that it is printed as given and not cut to its last part.
        Call call = c.convention->parse("/p/v", {"in"});
        EXPECT_FALSE(call.valid);
        EXPECT_EQ(call.problem, c.problem);
    }
}

// CMS shows line 1 to the contestant and reads a later line only when it
// starts "ADMIN_MESSAGE:" (cms/grading/steps/trusted.py).
TEST(Cms, ScoreOnStandardOutputMessageOnStandardError) {
    // The diagnosis goes on a second line with the admins' prefix. With an empty diagnosis that
    // line is left out altogether, as the presentation error row expects.
    const std::string text = kDifferUtf8 + "\nADMIN_MESSAGE: " + kWhere + "\n";
    // The exit status says only whether the check worked: a wrong answer also exits with 0, and
    // its verdict is the 0.0 on standard output. A judge error exits with 1 and prints no score.
    expectFormats(
        adapters::cms, parsed(adapters::cms, {"in", "ans", "out"}),
        {
            {"accepted", Kind::accepted, "OK", "", 0, "1.0\n", "OK\n", {}},
            {"wrong answer", Kind::wrongAnswer, kDiffer, kWhere, 0, "0.0\n", text, {}},
            {"presentation error",
             Kind::presentationError,
             kDiffer,
             "",
             0,
             "0.0\n",
             kDifferUtf8 + "\n",
             {}},
            {"judge error exits non-zero", Kind::judgeError, kDiffer, kWhere, 1, "", text, {}},
        });
}

// One question mark stands for one refused character, not for one byte: the two bytes \xC2\xAB
// become a single "?". The tab, the Cyrillic letter \xD0\x86 and the three-byte \xE2\x84\x96 stay
// as they are.
TEST(Cms, MessageHoldsOnlyCharactersCmsAccepts) {
    // CMS refuses control characters other than tab, and U+007F..U+00BF.
    EXPECT_EQ(adapters::cmsSafe("a\tb\x7F\x01 \xC2\xAB\xD0\x86\xC2\xA0\xE2\x84\x96"),
              "a\tb?? ?\xD0\x86?\xE2\x84\x96");
    Delivery d = adapters::cms.format(result(Kind::wrongAnswer, "\xAB\xB2\xBB"), "", {});
    // The CP1251 message is «І». Both quotation marks fall at U+00AB and U+00BB, inside the
    // refused range, so only the letter between them is left, now in UTF-8.
    EXPECT_EQ(d.err, "?\xD0\x86?\n");
    // The admins' line in printable ASCII only: any other byte escaped.
    d = adapters::cms.format(result(Kind::wrongAnswer, "x"), "a\tb\x7F\xC2\xAB\r\x01\\\"~ ", {});
    // Escaping goes byte by byte with two upper-case hex digits, so \xC2\xAB gives two escapes,
    // and a tab is escaped although the message may keep one. The carriage return becomes \x0D and
    // cannot break the line. The backslash, quote, tilde and last space pass unchanged.
    EXPECT_EQ(d.err, "x\nADMIN_MESSAGE: a\\x09b\\x7F\\xC2\\xAB\\x0D\\x01\\\"~ \n");
}

// The message in UTF-8, as the other judges' forms write it.
TEST(Testlib, ExitCodeAndMessageOnStandardError) {
    // Here message and diagnosis share one line, joined by "; ". With no diagnosis the joint is
    // left out too, as in "ok OK".
    const std::string text = kDifferUtf8 + "; " + kWhere;
    expectFormats(adapters::testlib, parsed(adapters::testlib, {"in", "out", "ans"}),
                  {
                      {"accepted", Kind::accepted, "OK", "", 0, "", "ok OK\n", {}},
                      {"wrong answer",
                       Kind::wrongAnswer,
                       kDiffer,
                       kWhere,
                       1,
                       "",
                       "wrong answer " + text + "\n",
                       {}},
                      {"presentation error",
                       Kind::presentationError,
                       kDiffer,
                       kWhere,
                       2,
                       "",
                       "wrong output format " + text + "\n",
                       {}},
                      {"fail", Kind::judgeError, kDiffer, kWhere, 3, "", "FAIL " + text + "\n", {}},
                  });
}

// testlib.h 0.9.45 with a result file: the message only there, and on
// standard error "\n" and "See file to check exit message\n".
const std::string kSeeFile = "\nSee file to check exit message\n";

TEST(Testlib, ResultFileHoldsTheMessage) {
    const std::string text = kDifferUtf8 + "; " + kWhere;
    // The file has neither the outcome's prefix nor a final newline, so in this form the outcome
    // is told by the exit status alone.
    expectFormats(
        adapters::testlib, parsed(adapters::testlib, {"in", "out", "ans", "res"}),
        {
            {"accepted", Kind::accepted, "OK", "", 0, "", kSeeFile, {{"res", "OK"}}},
            {"wrong answer", Kind::wrongAnswer, kDiffer, kWhere, 1, "", kSeeFile, {{"res", text}}},
            {"presentation error",
             Kind::presentationError,
             kDiffer,
             "",
             2,
             "",
             kSeeFile,
             {{"res", kDifferUtf8}}},
            {"fail", Kind::judgeError, kDiffer, "", 3, "", kSeeFile, {{"res", kDifferUtf8}}},
        });
}

TEST(Testlib, AResultFileThatCannotBeWrittenLeavesTheStandardErrorForm) {
    Call call = parsed(adapters::testlib, {"in", "out", "ans", "res"});
    // Set by hand after parsing. The call still names res, but format() must now list no file and
    // must put the prefixed message on standard error, or the verdict's text would be lost with
    // the file.
    call.streamsOnly = true;
    Delivery d = adapters::testlib.format(result(Kind::judgeError, "cannot write res"), "", call);
    EXPECT_EQ(d.status, 3);
    EXPECT_EQ(d.err, "FAIL cannot write res\n");
    EXPECT_TRUE(d.files.empty());
}

TEST(Testlib, AppesResultFileIsTheXmlFormInUtf8) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    // The spaces around the equals sign are part of the bytes compared. The text is inserted as it
    // is, so a row whose message has markup passes the escaped form itself.
    auto xml = [&head](const char* outcome, const std::string& text) {
        return head + "<result outcome = \"" + outcome + "\">" + text + "</result>\n";
    };
    const std::string message = kDifferUtf8;
    // In the last row the three dots are no ellipsis: \r, \n and \x01 are each replaced by one
    // dot, while the markup characters become entities.
    expectFormats(adapters::testlib,
                  parsed(adapters::testlib, {"in", "out", "ans", "res", "-appes"}),
                  {
                      {"accepted",
                       Kind::accepted,
                       "OK",
                       "",
                       0,
                       "",
                       kSeeFile,
                       {{"res", xml("accepted", "OK")}}},
                      {"wrong answer",
                       Kind::wrongAnswer,
                       kDiffer,
                       "",
                       1,
                       "",
                       kSeeFile,
                       {{"res", xml("wrong-answer", message)}}},
                      {"presentation error",
                       Kind::presentationError,
                       kDiffer,
                       "",
                       2,
                       "",
                       kSeeFile,
                       {{"res", xml("presentation-error", message)}}},
                      {"fail",
                       Kind::judgeError,
                       kDiffer,
                       "",
                       3,
                       "",
                       kSeeFile,
                       {{"res", xml("fail", message)}}},
                      {"markup and control bytes",
                       Kind::wrongAnswer,
                       "a<b>&\"c\"\r\n\x01",
                       "",
                       1,
                       "",
                       kSeeFile,
                       {{"res", xml("wrong-answer", "a&lt;b&gt;&amp;&quot;c&quot;...")}}},
                  });
}

// ejudge shows its checker's joined streams to contestants under common
// settings: the message only, never the diagnosis.
TEST(Ejudge, ExitCodeAndUtf8MessageOnlyOnStandardError) {
    // Leaves out kWhere although the failing rows pass it to format(), so a diagnosis that reached
    // standard error would fail them.
    const std::string text = kDifferUtf8 + "\n";
    expectFormats(
        adapters::ejudge, parsed(adapters::ejudge, {"in", "out", "ans"}),
        {
            {"accepted", Kind::accepted, "OK", "", 0, "", "OK\n", {}},
            {"wrong answer", Kind::wrongAnswer, kDiffer, kWhere, 5, "", text, {}},
            {"presentation error", Kind::presentationError, kDiffer, kWhere, 4, "", text, {}},
            {"check failed", Kind::judgeError, kDiffer, kWhere, 6, "", text, {}},
        });
}

// ejudge in UTF-8 mode cuts a checker comment (its output, control bytes as
// spaces, trailing spaces dropped) of more than 128 bytes to 120 and "...".
std::size_t ejudgeComment(const std::string& output) {
    // Only the length is needed: turning control bytes into spaces does not change it, so dropping
    // the trailing ones is enough, and "OK\n" counts 2. The cast matters because UTF-8 bytes from
    // 0x80 up are negative in a signed char and would be dropped as spaces.
    std::size_t end = output.size();
    while (end > 0 && static_cast<unsigned char>(output[end - 1]) <= ' ') --end;
    return end;
}

// Every message of every program, with the largest square (T is a 32-bit
// count) or item (a 64-bit count) number: shown whole by ejudge, and either
// the whole message or, only where that is too long, the whole part after
// its last " | " that carries the same verdict in English.
TEST(Ejudge, EveryMessageFitsTheCommentEjudgeShowsWhole) {
    // The longest numbers give the longest messages: 2147483647 has 10 digits, and the item number
    // below, 18446744073709551615, has 20.
    const std::string square = std::to_string(std::numeric_limits<std::int32_t>::max());
    const std::string item = std::to_string(std::numeric_limits<std::uint64_t>::max());
    // A square verdict holds the number twice, so the longest value adds 20 bytes to its fixed
    // parts.
    auto onSquare = [&square](const gridflip::verdicts::SquareVerdict& v) {
        return std::string(v.head) + square + std::string(v.middle) + square + std::string(v.tail);
    };
    auto atItem = [&item](const check::verdicts::PlaceMessage& m) {
        return std::string(m.head) + item + std::string(m.tail);
    };
    namespace g = gridflip::verdicts;
    namespace l = linematch::verdicts;
    namespace c = check::verdicts;
    // Kept by hand: a message added to one of the three programs is covered only once it is listed
    // here.
    const std::string messages[] = {
        std::string(g::kUsage),        std::string(g::kMissingOutput),
        std::string(g::kTrailingData), std::string(g::kWrongFormat),
        std::string(g::kPass),         onSquare(g::kClaimedImpossible),
        onSquare(g::kEarlyEnd),        onSquare(g::kIndexOutOfRange),
        onSquare(g::kWrongSign),       onSquare(g::kWrongMoves),
        std::string(l::kMatch),        std::string(l::kDiffer),
        std::string(l::kNoAnswerPath), std::string(l::kBadScore),
        std::string(l::kNoOutput),     std::string(l::kNoAnswer),
        std::string(c::kUsage),        std::string(c::kMaxScore),
        std::string(c::kOutputFile),   std::string(c::kAnswerFile),
        std::string(c::kPass),         std::string(c::kCount),
        atItem(c::kUnreadable),        atItem(c::kDifference),
    };
    const Call call = parsed(adapters::ejudge, {"in", "out", "ans"});
    // Counts formatted results, not messages, so one long message adds 4, once for each kind.
    int english = 0;
    for (const std::string& message : messages) {
        // Lengths are measured after conversion, since a Cyrillic letter takes one byte in CP1251
        // but two in UTF-8.
        const std::string whole = adapters::utf8FromCp1251(message);
        SCOPED_TRACE(whole);
        for (Kind kind :
             {Kind::accepted, Kind::wrongAnswer, Kind::presentationError, Kind::judgeError}) {
            const std::string err = adapters::ejudge.format(result(kind, message), "", call).err;
            EXPECT_LE(ejudgeComment(err), 128u) << err;
            if (err == whole + "\n") continue;
            ++english;
            // Keeps the shortening to where it is needed: a text of exactly 128 bytes still fits
            // and must be shown whole.
            EXPECT_GT(whole.size(), 128u);
            const std::size_t bar = whole.rfind(" | ");
            // Has to be fatal: npos + 3 wraps round to 2, and the comparison below would run on a
            // meaningless part of the text.
            ASSERT_NE(bar, std::string::npos);
            EXPECT_EQ(err, whole.substr(bar + 3) + "\n");
        }
    }
    // The square verdicts carry the number in the English half: every one of
    // the five, and the trailing-data line, is too long whole.
    EXPECT_EQ(english, 6 * 4);
}

// A gridflip answer of one value per square: the jury's note, which quotes
// nothing of the answer, goes with the message and still fits.
TEST(Ejudge, TheOneValuePerSquareNoteFollowsTheMessage) {
    judgement::Result r = result(Kind::judgeError, gridflip::verdicts::kWrongFormat);
    // This flag, not the message or the diagnosis, is what brings in the note.
    r.answerHoldsValues = true;
    const Delivery d =
        adapters::ejudge.format(r, "a diagnosis", parsed(adapters::ejudge, {"i", "o", "a"}));
    EXPECT_EQ(d.status, 6);
    // The diagnosis is missing, as in every ejudge result. This message is shown whole when it
    // stands alone, but with the note only its English part is used: 19 bytes, a newline and the
    // note's 82 make 102, under the limit of 128.
    EXPECT_EQ(d.err,
              "Wrong output format\nthe answer holds one value per square: make each answer "
              "the jury solution's output\n");
    EXPECT_LE(ejudgeComment(d.err), 128u);
}

}  // namespace
