// The jury's diagnosis: positions found from the watched blocks, and the
// labels of the classic causes.
#include "adapters/diagnosis.h"

#include <gtest/gtest.h>

#include "adapters/testing/fake_core.h"

namespace {

std::string diagnosisOf(const std::string& output, const std::string& answer) {
    testio::MemoryIo io;
    io.files["out"] = output;
    io.files["ans"] = answer;
    adapters::WatchedIo watched(io, [] { return std::unique_ptr<platform::InputFile>(); });
    judgement::Test test{1, "in", "out", "ans"};
    judgement::Result result = fake::judge(test, watched);
    return adapters::diagnose(result, test, watched);
}

TEST(Diagnosis, EscapesAndCutsItems) {
    EXPECT_EQ(adapters::quoted("12"), "\"12\"");
    EXPECT_EQ(adapters::quoted("a\"b\\c\r\n\t"), "\"a\\\"b\\\\c\\r\\n\\t\"");
    EXPECT_EQ(adapters::quoted(std::string("\0\x1F\x7F\xFF", 4)), "\"\\x00\\x1F\\x7F\\xFF\"");
    EXPECT_EQ(adapters::quoted(std::string(31, '7')), "\"" + std::string(30, '7') + "\" (cut)");
    EXPECT_EQ(adapters::quoted(std::string(30, '7')), "\"" + std::string(30, '7') + "\"");
}

TEST(Diagnosis, APassHasNone) {
    EXPECT_EQ(diagnosisOf("1 2\n", "1 2\n"), "");
}

TEST(Diagnosis, OffsetAndLineOfTheItemsThatDecided) {
    // The items straddle the fake reader's 16-byte blocks.
    const std::string head = "1 2 3 4 5 6 7 8 9 10 11 12\n13 14 ";
    EXPECT_EQ(diagnosisOf(head + "99 16\n", head + "15 16\n"),
              "item 15; output \"99\" at offset 33, line 2; answer \"15\" at offset 33, line 2");
    EXPECT_EQ(diagnosisOf("1\n\n\n22222222222222222222\n", "1 3"),
              "item 2; output \"22222222222222222222\" at offset 4, line 4; answer \"3\" at offset "
              "2, line 1");
}

struct LabelCase {
    const char* name;
    std::string output, answer;
    std::string diagnosis;
};

TEST(Diagnosis, LabelsTheClassicCauses) {
    LabelCase cases[] = {
        {"CR LF against LF", "1\r\n2\r\n3\r\n", "1\n2\n4\n",
         "item 3; output \"3\" at offset 6, line 3; answer \"4\" at offset 4, line 3; line ends "
         "differ: output CR LF, answer LF"},
        {"NUL byte", std::string("1 2\0 3\n", 7), "1 2 3\n",
         "item 2; output \"2\\x00\" at offset 2, line 1; answer \"2\" at offset 2, line 1; NUL "
         "byte at offset 3 of the output"},
        {"UTF-8 byte-order mark",
         "\xEF\xBB\xBF"
         "1 2\n",
         "1 2\n",
         "item 1; output \"\\xEF\\xBB\\xBF1\" at offset 0, line 1; answer \"1\" at offset 0, line "
         "1; UTF-8 byte-order mark at the start of the output"},
        {"UTF-16 text", std::string("1\0 \0", 4), "1\n",
         "item 1; output \"1\\x00\" at offset 0, line 1; answer \"1\" at offset 0, line 1; UTF-16 "
         "text at the start of the output"},
        {"empty output", "", "1\n",
         "item 1; output: end of file at offset 0, line 1; answer \"1\" at offset 0, line 1; "
         "empty output"},
        {"trailing data", "1 2 3\n", "1 2\n",
         "item 3; output \"3\" at offset 4, line 1; answer: end of file at offset 4, line 2; "
         "trailing data after the last item of the output"},
        {"long item cut", std::string(31, '9') + "\n", "9\n",
         "item 1; output \"" + std::string(30, '9') +
             "\" (cut) at offset 0, line 1; answer \"9\" at offset 0, line 1"},
        {"item longer than the kept blocks", "1 " + std::string(40, '9') + "\n", "1 9\n",
         "item 2; output ...\"" + std::string(26, '9') +
             "\" at offset 16, line 1; answer \"9\" at offset 2, line 1"},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(diagnosisOf(c.output, c.answer), c.diagnosis);
    }
}

}  // namespace

namespace {

// Reads both files to their ends, as a first-line comparison may, and leaves
// the locating to the diagnosis.
judgement::Result firstLines(const judgement::Test& test, platform::Io& io) {
    for (const std::string* path : {&test.output, &test.answer}) {
        auto file = io.openRead(*path);
        char block[8];
        while (file && file->read(block, sizeof block) > 0) {
        }
    }
    judgement::Result r;
    r.kind = judgement::Kind::wrongAnswer;
    r.locate = judgement::Locate::firstLine;
    return r;
}

std::string firstLineDiagnosis(const std::string& output, const std::string& answer) {
    testio::MemoryIo io;
    io.files["out"] = output;
    io.files["ans"] = answer;
    adapters::WatchedIo watched(io, [] { return std::unique_ptr<platform::InputFile>(); });
    judgement::Test test{1, "in", "out", "ans"};
    return adapters::diagnose(firstLines(test, watched), test, watched);
}

TEST(Diagnosis, FirstLinesDifferAtACharacterWithCarriageReturnsLeftOut) {
    EXPECT_EQ(firstLineDiagnosis("12\r3457\n", "12345\n"),
              "first difference at character 6 of the line; output \"7\" at offset 6, line 1; "
              "answer: end of the first line at offset 5, line 1");
    EXPECT_EQ(firstLineDiagnosis("abc\r\n", "abd\n"),
              "first difference at character 3 of the line; output \"c\" at offset 2, line 1; "
              "answer \"d\" at offset 2, line 1; line ends differ: output CR LF, answer LF");
}

}  // namespace
