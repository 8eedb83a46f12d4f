// SPDX-License-Identifier: MIT
#include "check/int_scanner.h"

#include <gtest/gtest.h>

#include "platform/testing/memory_io.h"
#include "tests/harness/test_name.h"

namespace {

using check::Integer;
using check::IntScanner;
using check::Scan;

// Every item up to the first one that is not an integer, as text: integers
// with their sign as read ("-0" stays "-0"), "X" for no integer, "$" for the
// end, "E" for a read error.
std::string scanAll(const std::string& bytes, std::size_t chunk, std::size_t blockSize,
                    std::size_t failAt = std::string::npos) {
    testio::MemoryIo io;
    io.files["f"] = bytes;
    io.chunk = chunk;
    if (failAt != std::string::npos) io.failAt["f"] = failAt;
    auto file = io.openRead("f");
    IntScanner scanner(*file, check::CtrlZ::endsInput, blockSize);
    std::string items;
    for (;;) {
        Integer value;
        Scan scan = scanner.next(value);
        if (!items.empty()) items += ' ';
        if (scan == Scan::notInteger) return items + "X";
        if (scan == Scan::end) return items + "$";
        if (scan == Scan::readError) return items + "E";
        items += value.negative ? "-" : "";
        items += value.digits.empty() ? "0" : std::string(value.digits);
        while (value.truncated) {
            int digit = scanner.nextDigit();
            if (digit == IntScanner::kReadError) return items + " E";
            if (digit == IntScanner::kNoDigit) break;
            items += static_cast<char>(digit);
        }
    }
}

struct ScanCase {
    const char* name;
    std::string bytes;
    std::string items;
    std::size_t failAt = std::string::npos;
};

const std::string kLong =
    "1234567890123456789012345678901234567890123456789012345678901234567890"
    "98765432109876543210";  // longer than the scanner holds

const ScanCase kScanCases[] = {
    {"empty", "", "$"},
    {"only white space", " \t\r\n\v\f ", "$"},
    {"blanks and line ends", "1 2\n3\r\n4\t5\v6\f7", "1 2 3 4 5 6 7 $"},
    {"signs", "+5 -7 +0 -0", "5 -7 0 -0 $"},
    {"sign right after an integer starts the next", "1-2+3", "1 -2 3 $"},
    {"sign without digit", "4 + 5", "4 X"},
    {"sign at the end", "4 -", "4 X"},
    {"two signs", "--1", "X"},
    {"sign then blank", "- 1", "X"},
    {"leading zeros", "007 -000 +0012", "7 -0 12 $"},
    {"many leading zeros", std::string(150, '0') + "42 " + std::string(150, '0'), "42 0 $"},
    {"beyond 32 and 64 bits", "4294967297 -123456789012345678901234567890",
     "4294967297 -123456789012345678901234567890 $"},
    {"digits of a long number", "-" + kLong + " 5", "-" + kLong + " 5 $"},
    {"digits followed by letters", "12abc 3", "12 X"},
    {"letter first", "x1", "X"},
    {"NUL byte", std::string("1\0 2", 4), "1 X"},
    {"hex is not read", "0x1A", "0 X"},
    {"Ctrl-Z ends the file", "1 2\x1a 3", "1 2 $"},
    {"Ctrl-Z ends a number",
     "12\x1a"
     "34",
     "12 $"},
    {"Ctrl-Z first",
     "\x1a"
     "5",
     "$"},
    {"Ctrl-Z after a sign", "-\x1a", "X"},
    {"read error between numbers", "12 34", "12 E", 3},
    {"read error inside a number", "12 34", "12 E", 4},
    {"read error at once", "12", "E", 0},
    {"read error in a long number", kLong + " 1", kLong.substr(0, 70) + " E", 70},
};

// Failure messages name the case.
void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.name;
}

class ScanTable : public testing::TestWithParam<ScanCase> {};

// The same items whatever the read sizes and block size, so that numbers and
// signs split across blocks are read as one.
TEST_P(ScanTable, ReadsAsPercentD) {
    const ScanCase& c = GetParam();
    for (std::size_t chunk : {1, 2, 3, 7, 65536})
        for (std::size_t blockSize : {1, 5, 64, 1 << 17})
            EXPECT_EQ(scanAll(c.bytes, chunk, blockSize, c.failAt), c.items)
                << "chunk " << chunk << ", block " << blockSize;
}

INSTANTIATE_TEST_SUITE_P(Items, ScanTable, testing::ValuesIn(kScanCases), blackbox::RowName{});

TEST(IntScanner, CtrlZIsAnOrdinaryByteWithTextModeOff) {
    testio::MemoryIo io;
    io.files["f"] = "\x1a 5";
    auto file = io.openRead("f");
    IntScanner scanner(*file, check::CtrlZ::ordinary);
    Integer value;
    EXPECT_EQ(scanner.next(value), Scan::notInteger);
}

TEST(IntScanner, ReadsOneBlockPerCallNotOneByte) {
    // A file of 1 MiB read through a scanner with the default block: the count
    // of blocks shows the reads are large.
    std::string bytes;
    while (bytes.size() < (1 << 20)) bytes += "123456 -7890\n";
    testio::MemoryIo io;
    io.files["f"] = bytes;
    io.chunk = bytes.size();
    auto file = io.openRead("f");
    IntScanner scanner(*file);
    Integer value;
    while (scanner.next(value) == Scan::integer) {
    }
    EXPECT_LE(scanner.blocks(), bytes.size() / IntScanner::kBlockSize + 1);
}

}  // namespace
