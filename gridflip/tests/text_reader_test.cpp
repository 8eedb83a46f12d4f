// SPDX-License-Identifier: MIT
#include "gridflip/text_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/memory_io.h"

namespace {

using gridflip::TextReader;

// The next byte, as the checker takes it: only once atEnd() has said false.
char nextChar(TextReader& r) {
    EXPECT_FALSE(r.atEnd());
    return r.atEnd() ? '\0' : r.readChar();
}

// Every reader rule must hold whatever the block boundaries, so each test
// runs with reads of 1, 2 and 7 bytes and with whole blocks.
class TextReaderTest : public testing::TestWithParam<std::size_t> {
  protected:
    TextReader open(const std::string& bytes) {
        io.files["f"] = bytes;
        io.chunk = GetParam();
        return TextReader(io, "f");
    }
    testio::MemoryIo io;
};

INSTANTIATE_TEST_SUITE_P(Chunks, TextReaderTest, testing::Values(1, 2, 7, 1 << 16));

TEST_P(TextReaderTest, IntegersAcrossWhiteSpaceAndLines) {
    std::string bytes = " 1\t-2\r\n\n\x01\x1f 3 ";
    bytes += '\0';
    bytes += "$ff";
    TextReader r = open(bytes);
    EXPECT_EQ(r.readInteger(), 1);
    EXPECT_EQ(r.readInteger(), -2);
    EXPECT_EQ(r.readInteger(), 3);
    EXPECT_EQ(r.readInteger(), 255);
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(r.readInteger(), 0);  // past the end: zeros, no failure
    EXPECT_EQ(r.readInteger(), 0);
    EXPECT_FALSE(r.failed());
}

TEST_P(TextReaderTest, WordThatIsNoNumberFails) {
    TextReader r = open("12 abc 5");
    EXPECT_EQ(r.readInteger(), 12);
    EXPECT_FALSE(r.failed());
    r.readInteger();
    EXPECT_TRUE(r.failed());
}

TEST_P(TextReaderTest, WordStopsAfter32BytesAndLeavesThe33rd) {
    TextReader r = open(std::string(32, '0') + "1\n7");
    EXPECT_EQ(r.readInteger(), 0);
    EXPECT_FALSE(r.atEnd());
    EXPECT_EQ(nextChar(r), '1');
    EXPECT_EQ(r.readInteger(), 7);
    EXPECT_FALSE(r.failed());

    // The 33rd byte begins the next word, which then has to convert on its own.
    TextReader split = open(std::string(31, '0') + "12x");
    EXPECT_EQ(split.readInteger(), 1);
    split.readInteger();
    EXPECT_TRUE(split.failed());
}

TEST_P(TextReaderTest, IntegerLeavesTheByteThatEndsIt) {
    TextReader r = open("+12\r\n-");
    EXPECT_EQ(nextChar(r), '+');
    EXPECT_EQ(r.readInteger(), 12);
    EXPECT_EQ(nextChar(r), '\r');
}

TEST_P(TextReaderTest, CtrlZIsTheEndWhereverItStands) {
    TextReader r = open("1 2\x1a 3 garbage\n");
    EXPECT_EQ(r.readInteger(), 1);
    EXPECT_EQ(r.readInteger(), 2);
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(r.readInteger(), 0);
    r.skipLine();
    EXPECT_TRUE(r.atEnd());
    EXPECT_FALSE(r.failed());

    TextReader inWord = open(
        "12\x1a"
        "3");
    EXPECT_EQ(inWord.readInteger(), 12);
    EXPECT_TRUE(inWord.atEnd());

    TextReader first = open(
        "\x1a"
        "5");
    EXPECT_TRUE(first.atEnd());
}

TEST_P(TextReaderTest, CtrlZStopsAllReadsOfTheFile) {
    // The read after the mark would fail; it must never be made.
    io.failAt["f"] = 4;
    TextReader r = open("1\n\x1a\n99999");
    EXPECT_EQ(r.readInteger(), 1);
    EXPECT_FALSE(r.atEnd());
    EXPECT_EQ(r.readInteger(), 0);
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(r.readInteger(), 0);
    EXPECT_FALSE(r.failed());
}

TEST_P(TextReaderTest, AtEndSeesWhiteSpaceAsData) {
    TextReader r = open("\n");
    EXPECT_FALSE(r.atEnd());
    EXPECT_FALSE(r.atEnd());  // and consumes nothing
    EXPECT_EQ(nextChar(r), '\n');
    EXPECT_TRUE(r.atEnd());
}

TEST_P(TextReaderTest, SkipLineEndsAtLfOnly) {
    TextReader r = open("a\rb\r\nc\nd");
    r.skipLine();  // the lone CR does not end the line
    EXPECT_EQ(nextChar(r), 'c');
    r.skipLine();
    EXPECT_EQ(nextChar(r), 'd');
    r.skipLine();  // no LF before the end
    EXPECT_TRUE(r.atEnd());
}

TEST_P(TextReaderTest, ReadErrorIsAFailureAndAnEnd) {
    io.failAt["f"] = 3;
    TextReader r = open("12 34");
    EXPECT_EQ(r.readInteger(), 12);
    EXPECT_FALSE(r.failed());
    r.readInteger();
    EXPECT_TRUE(r.failed());
    EXPECT_TRUE(r.atEnd());
}

TEST(TextReader, FileThatCannotBeOpenedFails) {
    testio::MemoryIo io;
    io.files["dir"] = "";
    io.directories.insert("dir");
    for (const char* path : {"absent", "dir"}) {
        TextReader r(io, path);
        EXPECT_TRUE(r.failed()) << path;
        EXPECT_TRUE(r.atEnd()) << path;
        EXPECT_EQ(r.readInteger(), 0) << path;
    }
}

}  // namespace
