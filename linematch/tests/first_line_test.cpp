// SPDX-License-Identifier: MIT
#include "linematch/first_line.h"

#include <gtest/gtest.h>

#include <cstring>

#include "cpu/tests/path_name.h"
#include "linematch/kernels.h"
#include "platform/testing/memory_io.h"

namespace {

using linematch::Comparison;
using linematch::FirstLineReader;
using Status = FirstLineReader::Status;

// Every case runs on each vector path this CPU has: a reader and a
// comparison take the path pinned when they start.
class PinnedPath : public testing::TestWithParam<cpu::Path> {
  protected:
    void SetUp() override {
        if (!cpu::supported(GetParam())) GTEST_SKIP() << "not on this CPU";
        linematch::pathChoice.pin(GetParam());
    }
    void TearDown() override { linematch::pathChoice.unpin(); }
};

class FirstLineReaderOnPath : public PinnedPath {};
class CompareFirstLinesOnPath : public PinnedPath {};

INSTANTIATE_TEST_SUITE_P(Paths, FirstLineReaderOnPath, testing::ValuesIn(linematch::kPaths),
                         cpu::testName);
INSTANTIATE_TEST_SUITE_P(Paths, CompareFirstLinesOnPath, testing::ValuesIn(linematch::kPaths),
                         cpu::testName);

// Small reads force a line across many read() calls; 65536 is a whole block.
constexpr std::size_t kChunks[] = {1, 3, 65536};

constexpr std::size_t kNever = std::string::npos;

const std::string kEof = "\x1a";  // the end-of-file mark

struct Read {
    std::string line;
    Status status;
};

Read readFirstLine(const std::string& bytes, std::size_t chunk, std::size_t failAt = kNever) {
    testio::MemoryIo io;
    io.chunk = chunk;
    io.files["f"] = bytes;
    if (failAt != kNever) io.failAt["f"] = failAt;
    auto file = io.openRead("f");
    FirstLineReader reader(*file);
    Read result;
    std::string_view piece;
    while ((result.status = reader.next(piece)) == Status::piece) {
        EXPECT_FALSE(piece.empty());
        result.line.append(piece);
    }
    std::string_view after;
    EXPECT_EQ(reader.next(after), result.status) << "the end stays";
    return result;
}

struct LineCase {
    std::string bytes;
    std::string line;
    std::size_t failAt = kNever;
    Status status = Status::end;
};

TEST_P(FirstLineReaderOnPath, CutsAtLfOr1AAndDropsEveryCr) {
    const LineCase cases[] = {
        {"42\r\n", "42"},
        {"42\n", "42"},
        {"42", "42"},
        {"4\r2\n", "42"},
        {"\r\r4\r\r2\r", "42"},
        {"42" + kEof + "7\n", "42"},
        {kEof + "42", ""},
        {"", ""},
        {"\n42", ""},
        {"\r\n42", ""},
        {"\r", ""},
        {"42 \n", "42 "},
        {std::string("4\0 2\t\n", 6), std::string("4\0 2\t", 5)},
        {"\xff\x80\x0b\x0c\n", "\xff\x80\x0b\x0c"},
        {"first\nsecond\n", "first"},
        // A read error ends the line as the end of the file would, but says so.
        {"42", "", 0, Status::readError},
        {"4\r2", "4", 2, Status::readError},
        // Nothing past the line's end is read, so a fault there is never met.
        {"42\nxx", "42", 3},
        {"42" + kEof + "xx", "42", 3},
    };
    for (const LineCase& c : cases)
        for (std::size_t chunk : kChunks) {
            SCOPED_TRACE(testing::Message() << "bytes [" << c.bytes << "] chunk " << chunk);
            Read got = readFirstLine(c.bytes, chunk, c.failAt);
            EXPECT_EQ(got.line, c.line);
            EXPECT_EQ(got.status, c.status);
        }
}

TEST_P(FirstLineReaderOnPath, JoinsALineAcrossBlocksWithCrsAtTheSeams) {
    const std::size_t block = FirstLineReader::kBlockSize;
    std::string bytes, line;
    for (std::size_t i = 0; line.size() < 3 * block + 10; ++i) {
        char c = static_cast<char>('a' + i % 26);
        std::size_t at = bytes.size();
        // CRs right before, on and after each block boundary of the raw file.
        if (at % block == block - 1 || at % block == 0 || at % block == 1) bytes += '\r';
        bytes += c;
        line += c;
    }
    bytes += "\r\nnext line\n";
    for (std::size_t chunk : kChunks) {
        SCOPED_TRACE(chunk);
        Read got = readFirstLine(bytes, chunk);
        EXPECT_EQ(got.status, Status::end);
        EXPECT_TRUE(got.line == line) << "lengths " << got.line.size() << " vs " << line.size();
    }
}

struct CompareCase {
    std::string output, answer;
    Comparison expected;
    std::size_t outputFailAt = kNever, answerFailAt = kNever;
};

Comparison compare(const CompareCase& c, std::size_t chunk) {
    testio::MemoryIo io;
    io.chunk = chunk;
    io.files["out"] = c.output;
    io.files["ans"] = c.answer;
    if (c.outputFailAt != kNever) io.failAt["out"] = c.outputFailAt;
    if (c.answerFailAt != kNever) io.failAt["ans"] = c.answerFailAt;
    auto output = io.openRead("out");
    auto answer = io.openRead("ans");
    return linematch::compareFirstLines(*output, *answer);
}

TEST_P(CompareFirstLinesOnPath, ComparesTheCleanLinesByteForByte) {
    std::string million(1000000, '7');
    std::string millionOff = million;
    millionOff.back() = '8';
    const CompareCase cases[] = {
        {"42\r\n", "42\n", Comparison::same},
        {"42", "42\r\n", Comparison::same},
        {"", "", Comparison::same},
        {"\n", "", Comparison::same},
        {"4\r2\n", "42", Comparison::same},
        {"42" + kEof + "7", "42", Comparison::same},
        {"42\nfirst", "42\nsecond", Comparison::same},
        {std::string{'4', '\0', '2'}, std::string{'4', '\0', '2'}, Comparison::same},
        {"42 ", "42", Comparison::different},
        {"42", "42 ", Comparison::different},
        {"abc", "ABC", Comparison::different},
        {"042", "42", Comparison::different},
        {std::string("4\0", 2), "4", Comparison::different},
        {"", kEof + "x", Comparison::same},
        {"", "x", Comparison::different},
        {"x", "", Comparison::different},
        {million, million + "\n", Comparison::same},
        {million, millionOff, Comparison::different},
        {millionOff + "\r\n", million + "\r\n", Comparison::different},
        // Equal raw bytes up to a CR or the line end on one side only.
        {"ab\r\r\n", "ab", Comparison::same},
        {"ab", "ab\r", Comparison::same},
        {"\r\r\r", "", Comparison::same},
        {"ab\rc", "abc\r", Comparison::same},
        {"ab\rc", "ab\r", Comparison::different},
    };
    for (const CompareCase& c : cases)
        for (std::size_t chunk : kChunks) {
            SCOPED_TRACE(testing::Message() << "output [" << c.output.substr(0, 20) << "] answer ["
                                            << c.answer.substr(0, 20) << "] chunk " << chunk);
            EXPECT_EQ(compare(c, chunk), c.expected);
        }
}

TEST_P(CompareFirstLinesOnPath, AReadErrorBeforeAnyDifferenceNamesItsFile) {
    const CompareCase cases[] = {
        {"42", "42", Comparison::outputUnreadable, 0, kNever},
        {"42", "42", Comparison::answerUnreadable, kNever, 0},
        {"42", "42", Comparison::outputUnreadable, 0, 0},
        {"42", "42", Comparison::outputUnreadable, 1, 1},   // same position: the output first
        {"", "", Comparison::answerUnreadable, kNever, 0},  // an empty output is no pass either
        {"xyz", "xyz", Comparison::outputUnreadable, 2, kNever},
        {"xyz", "xyz", Comparison::answerUnreadable, kNever, 2},
        {"xyz", "xyz", Comparison::answerUnreadable, 3, 1},        // the answer's fault comes first
        {"x\r\r\ryz", "xyz", Comparison::answerUnreadable, 5, 1},  // positions count line bytes
        {"x\r\r\ryz", "xyz", Comparison::outputUnreadable, 3, 1},
        // A block of CRs holds no position: the output's fault after it still
        // comes first.
        {"\r\r\r", "xyz", Comparison::outputUnreadable, 3, 0},
        {"x\r\r", "xyz", Comparison::outputUnreadable, 3, 1},
        // Once the lines differ, a later fault changes nothing.
        {"ab", "xy", Comparison::different, 1, 1},
        {"abcd", "ab", Comparison::different, 3, kNever},
        // A fault past the end of a line is never met.
        {"42\nx", "42", Comparison::same, 3, kNever},
        {"42", "42" + kEof + "x", Comparison::same, kNever, 3},
    };
    for (const CompareCase& c : cases)
        for (std::size_t chunk : kChunks) {
            SCOPED_TRACE(testing::Message()
                         << "output [" << c.output << "] fails at " << c.outputFailAt
                         << ", answer [" << c.answer << "] fails at " << c.answerFailAt
                         << ", chunk " << chunk);
            EXPECT_EQ(compare(c, chunk), c.expected);
        }
}

// An output of NUL bytes that never ends, like /dev/zero.
class EndlessZeros final : public platform::InputFile {
  public:
    std::size_t reads = 0;
    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        ++reads;
        std::memset(buffer, 0, size);
        return static_cast<std::ptrdiff_t>(size);
    }
};

TEST_P(CompareFirstLinesOnPath, ALineThatNeverEndsIsJudgedWhenTheOtherEnds) {
    const std::size_t length = 3 * FirstLineReader::kBlockSize + 17;
    for (const std::string& answer :
         {std::string(length, '\0'), std::string(length, '\0') + "\n", std::string("0")}) {
        SCOPED_TRACE(answer.size());
        testio::MemoryIo io;
        io.files["ans"] = answer;
        auto answerFile = io.openRead("ans");
        EndlessZeros zeros;
        EXPECT_EQ(linematch::compareFirstLines(zeros, *answerFile), Comparison::different);
        // Reading stops one block past the answer's end at the latest.
        EXPECT_LE(zeros.reads, answer.size() / FirstLineReader::kBlockSize + 2);
    }
}

}  // namespace
