// SPDX-License-Identifier: MIT
#include "check/shortcuts.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

#include "check/judge.h"
#include "check/kernels.h"
#include "check/testing/file_pair.h"
#include "cpu/tests/path_name.h"

namespace check {
// Readable failure messages for the comparisons below.
void PrintTo(const Comparison& c, std::ostream* os) {
    static const char* const names[] = {"pass",       "count",       "unreadable",
                                        "difference", "outputError", "answerError"};
    *os << names[static_cast<int>(c.outcome)] << " at " << c.place;
}
}  // namespace check

namespace {

using check::Comparison;
using check::Outcome;

struct SameCase {
    std::string a, b;
    std::size_t length;
    std::uint64_t integers;
};

// The stretch ends after white space only: an integer or sign at its end
// could still go on differently.
TEST(SameIntegers, StopsAfterTheLastBlankBeforeAnyDoubt) {
    const SameCase cases[] = {
        {"1 2 3 ", "1 2 3 ", 6, 3},
        {"1 2 12", "1 2 123", 4, 2},     // equal bytes end inside a number
        {"1 2 3", "1 2 3", 4, 2},        // so does the data
        {"1 -2", "1 -2", 2, 1},          // a sign at the end waits too
        {"5 7 ", "5 8 ", 2, 1},          // bytes differ
        {"1 +2 -3 ", "1 +2 -3 ", 8, 3},  // signs belong to their numbers
        {"1-2 ", "1-2 ", 4, 2},          // a sign right after digits starts a number
        {"007 0 ", "007 0 ", 6, 2},      // leading zeros are one number
        {"1 2x 3 ", "1 2x 3 ", 2, 1},    // not an integer: handed back before it
        {"1 + 2 ", "1 + 2 ", 2, 1},      // a sign without a digit too
        {"1 2 -", "1 2 -", 4, 2},
        {"\t1\r\n2\v\f", "\t1\r\n2\v\f", 7, 2},
        {"123", "123", 0, 0},  // no blank at all
        {"", "", 0, 0},
        {"x", "x", 0, 0},
        {"1 ", "2 ", 0, 0},
    };
    for (cpu::Path path : check::kPaths) {
        if (!cpu::supported(path)) continue;
        SCOPED_TRACE(cpu::name(path));
        for (const auto& c : cases) {
            std::size_t n = std::min(c.a.size(), c.b.size());
            check::SameRun run = check::kernels(path).sameIntegers(c.a.data(), c.b.data(), n);
            EXPECT_EQ(run.length, c.length) << '"' << c.a << "\" vs \"" << c.b << '"';
            EXPECT_EQ(run.integers, c.integers) << '"' << c.a << "\" vs \"" << c.b << '"';
        }
    }
}

TEST(SameIntegers, CountsAcrossManySteps) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += std::to_string(i * 7919 - 20000) + (i % 3 ? " " : "\r\n");
    check::SameRun run = check::sameIntegersScalar(text.data(), text.data(), text.size());
    EXPECT_EQ(run.length, text.size());
    EXPECT_EQ(run.integers, 5000u);

    std::string other = text;
    other[3001] ^= 1;  // differs inside the stretch: stops before that item
    run = check::sameIntegersScalar(text.data(), other.data(), text.size());
    EXPECT_LE(run.length, 3001u);
    EXPECT_GT(run.length, 2980u);
}

// The shortcuts on a pinned path from the first byte, or (no path) as the
// program takes them: the scalar twins until the files are worth the vector
// path, so that the kernels change in the middle of a file.
Comparison compare(const std::string& output, const std::string& answer, check::Walk walk,
                   std::size_t chunk, std::optional<cpu::Path> path = std::nullopt) {
    testio::FilePair files(output, answer, chunk);
    if (path) check::pathChoice.pin(*path);
    Comparison comparison = check::compareSequences(*files.output, *files.answer, walk).comparison;
    check::pathChoice.unpin();
    return comparison;
}

// The paths this CPU can run, each pinned, and the choice by size; the
// others are left to a machine that has them.
std::vector<std::optional<cpu::Path>> runnablePaths() {
    std::vector<std::optional<cpu::Path>> paths = {std::nullopt};
    for (cpu::Path path : check::kPaths)
        if (cpu::supported(path)) paths.push_back(path);
    return paths;
}

std::string nameOf(std::optional<cpu::Path> path) {
    return path ? cpu::name(*path) : "the choice by size";
}

// Pairs built to end equal bytes exactly where the value does not follow
// from the bytes: inside a number, at a sign, at leading zeros; and pairs in
// other layouts, whose integers are compared in place as bytes, with equal
// values spelt otherwise and differences in either word of a token.
TEST(CompareSequences, ShortcutsGiveThePairByPairVerdictAtTheEdges) {
    struct Case {
        std::string output, answer;
        Comparison expected;
    };
    const std::string head = "10 20 30 40 50 60 70 80 90 ";            // nine equal pairs ahead
    const std::string lines = "10\n20\n30\n40\n50\n60\n70\n80\n90\n";  // the same, one a line
    const std::string ctrlZ = "\x1a";
    const Case cases[] = {
        {head + "12", head + "123", {Outcome::difference, 10}},
        {head + "123", head + "12", {Outcome::difference, 10}},
        {head + "12 ", head + "12", {Outcome::pass, 11}},
        {head + "-0", head + "0", {Outcome::pass, 11}},
        {head + "+5", head + "5", {Outcome::pass, 11}},
        {head + "0005", head + "5", {Outcome::pass, 11}},
        {head + "-5", head + "5", {Outcome::difference, 10}},
        {head + "-", head + "-5", {Outcome::unreadable, 10}},
        {head + "5-", head + "5-6", {Outcome::unreadable, 11}},
        {head + "5x", head + "5", {Outcome::count, 11}},
        {head + "5", head + "5x", {Outcome::count, 11}},
        {head + "5 6", head + "5 x", {Outcome::difference, 11}},
        {head + "x", head + "x", {Outcome::unreadable, 10}},
        {head, head + "1", {Outcome::count, 10}},
        {head + ctrlZ + "1", head, {Outcome::pass, 10}},
        {head + "1" + ctrlZ, head + "1" + ctrlZ + "2", {Outcome::pass, 11}},
        {head + "+5 05 -0 7", lines + "5\n5\n0\n+7", {Outcome::pass, 14}},
        // A token ends before the end of the data, or it is left to next().
        {head + "123456789 1", lines + "123456788\n1", {Outcome::difference, 10}},
        {head + "-12345678901234 1", lines + "-12345678901234\n1", {Outcome::pass, 12}},
        {head + "123456781234567 1", lines + "123456781234568\n1", {Outcome::difference, 10}},
        {head + "1234567812345678 1", lines + "1234567812345679\n1", {Outcome::difference, 10}},
        {head + "12345678123456789 1", lines + "12345678123456789\n1", {Outcome::pass, 12}},
        {head + "12345678123456789 1", lines + "12345678123456780\n1", {Outcome::difference, 10}},
        {head + "12345678 1", lines + "12345679\n1", {Outcome::difference, 10}},
        {head + "1234567 8", lines + "12345678", {Outcome::difference, 10}},
        {head + "1 2", lines + "1-2", {Outcome::difference, 11}},
        {head + "1-2", lines + "1\n-2", {Outcome::pass, 12}},
        {head + "- 1", lines + "-1", {Outcome::unreadable, 10}},
    };
    for (const auto& c : cases)
        for (std::size_t chunk : {1, 4, 9, 27, 28, 29, 65536}) {
            EXPECT_EQ(compare(c.output, c.answer, check::Walk::pairByPair, chunk), c.expected)
                << '"' << c.output << "\" vs \"" << c.answer << "\", chunk " << chunk;
            for (std::optional<cpu::Path> path : runnablePaths())
                EXPECT_EQ(compare(c.output, c.answer, check::Walk::shortcuts, chunk, path),
                          c.expected)
                    << '"' << c.output << "\" vs \"" << c.answer << "\", chunk " << chunk
                    << ", shortcuts on " << nameOf(path);
        }
}

// A 0x1A in a block that one read filled whole is left to the scanner, which
// stops at it: the verdict and pair number must be those of the files cut
// at their first 0x1A. Marks at block edges, inside a number, after a sign
// or a blank, in one file or both, with integers or other bytes after them.
TEST(CompareSequences, AnEndMarkInABlockReadWholeEndsTheFile) {
    std::mt19937 random(20261231);
    std::string text;
    for (int i = 0; text.size() < 3 * check::IntScanner::kBlockSize; ++i)
        text += std::to_string(static_cast<int>(random()) >> 8) + (i % 9 ? " " : "\n");
    const std::size_t block = check::IntScanner::kBlockSize;
    const std::size_t places[] = {0, 1, 2, block - 1, block, block + 1, 2 * block - 1, 100003};
    auto cut = [](const std::string& bytes) { return bytes.substr(0, bytes.find('\x1a')); };
    struct Change {
        const char* name;
        bool output, answer;
        std::string mark;  // written over the bytes at the place
    };
    const Change changes[] = {
        {"output", true, false, "\x1a"},
        {"answer", false, true, "\x1a"},
        {"both", true, true, "\x1a"},
        {"both, then digits", true, true,
         "\x1a"
         "5"},
        {"output, after a sign", true, false, "-\x1a"},
        {"output, after a blank", true, false,
         " \x1a"
         "x"},
    };
    int marked = 0;
    for (std::size_t place : places)
        for (const Change& change : changes)
            for (std::size_t shift : {std::size_t{0}, std::size_t{7}}) {
                std::string output = text, answer = text;
                if (change.output) output.replace(place, change.mark.size(), change.mark);
                if (change.answer) answer.replace(place + shift, change.mark.size(), change.mark);
                const Comparison expected =
                    compare(cut(output), cut(answer), check::Walk::pairByPair, block);
                marked += expected.outcome != Outcome::difference;
                for (std::size_t chunk : {block, block - 4000, 2 * block}) {
                    SCOPED_TRACE(testing::Message() << change.name << " at " << place << "+"
                                                    << shift << ", chunk " << chunk);
                    EXPECT_EQ(compare(output, answer, check::Walk::pairByPair, chunk), expected);
                    for (std::optional<cpu::Path> path : runnablePaths())
                        EXPECT_EQ(compare(output, answer, check::Walk::shortcuts, chunk, path),
                                  expected)
                            << nameOf(path);
                }
            }
    // Not every case is a mere difference before the mark.
    EXPECT_GT(marked, 10);
}

// Random pairs, mostly equal or laid out otherwise, with a small change
// somewhere: the shortcuts must give exactly the verdict and pair number of
// the integer-by-integer run.
TEST(CompareSequences, ShortcutsAgreeWithPairByPairOnRandomPairs) {
    std::mt19937 random(20261221);
    const std::string alphabet[] = {" ", "\n", "\r\n", "\t",        "-", "+",    "0", "1",
                                    "7", "9",  "00",   "123456789", "x", "\x1a", "-0"};
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    int decidedLate = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string output;
        std::size_t pieces = pick(round % 10 == 0 ? 4000 : 400);
        for (std::size_t i = 0; i < pieces; ++i) {
            // Mostly well-formed numbers, now and then a stray piece.
            std::size_t k = pick(60);
            output += k < 30   ? std::to_string(static_cast<int>(random())) + alphabet[pick(4)]
                      : k < 58 ? alphabet[pick(10)]
                               : alphabet[pick(std::size(alphabet))];
        }
        std::string answer = output;
        switch (pick(6)) {
            case 0:
                break;
            case 1:
                if (!answer.empty())
                    answer[pick(answer.size())] = alphabet[pick(std::size(alphabet))][0];
                break;
            case 2:
                answer.insert(pick(answer.size() + 1), alphabet[pick(std::size(alphabet))]);
                break;
            case 3:
                answer.resize(pick(answer.size() + 1));
                break;
            default: {
                // The same values in another layout, now and then spelt otherwise.
                std::string relaid;
                for (char ch : answer) {
                    relaid += ch == ' ' || ch == '\n' ? alphabet[pick(4)] : std::string(1, ch);
                    if (pick(50) == 0) relaid += pick(2) ? " " : "0";
                }
                answer = relaid;
                break;
            }
        }
        if (pick(2)) std::swap(output, answer);
        std::size_t chunk = pick(3) == 0 ? 1 + pick(16) : 1 + pick(5000);
        Comparison slow = compare(output, answer, check::Walk::pairByPair, 65536);
        for (std::optional<cpu::Path> path : runnablePaths()) {
            Comparison fast = compare(output, answer, check::Walk::shortcuts, chunk, path);
            ASSERT_EQ(fast, slow) << "output \"" << output << "\"\nanswer \"" << answer
                                  << "\"\nchunk " << chunk << ", " << nameOf(path);
        }
        decidedLate += slow.place > 20;
    }
    // The pairs are long enough that the shortcuts had stretches to skip.
    EXPECT_GT(decidedLate, 200);
}

}  // namespace
