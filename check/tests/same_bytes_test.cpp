#include "same_bytes.h"

#include <gtest/gtest.h>

#include <random>

#include "check.h"
#include "memory_io.h"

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
    for (const auto& c : cases) {
        std::size_t n = std::min(c.a.size(), c.b.size());
        check::SameRun run = check::sameIntegers(c.a.data(), c.b.data(), n);
        EXPECT_EQ(run.length, c.length) << '"' << c.a << "\" vs \"" << c.b << '"';
        EXPECT_EQ(run.integers, c.integers) << '"' << c.a << "\" vs \"" << c.b << '"';
    }
}

TEST(SameIntegers, CountsAcrossManySteps) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += std::to_string(i * 7919 - 20000) + (i % 3 ? " " : "\r\n");
    check::SameRun run = check::sameIntegers(text.data(), text.data(), text.size());
    EXPECT_EQ(run.length, text.size());
    EXPECT_EQ(run.integers, 5000u);

    std::string other = text;
    other[3001] ^= 1;  // differs inside the stretch: stops before that item
    run = check::sameIntegers(text.data(), other.data(), text.size());
    EXPECT_LE(run.length, 3001u);
    EXPECT_GT(run.length, 2980u);
}

Comparison compare(const std::string& output, const std::string& answer, bool wholesale,
                   std::size_t chunk) {
    testio::MemoryIo io;
    io.files["o"] = output;
    io.files["a"] = answer;
    io.chunk = chunk;
    auto o = io.openRead("o");
    auto a = io.openRead("a");
    return check::compareSequences(*o, *a, wholesale);
}

// Pairs built to end equal bytes exactly where the value does not follow
// from the bytes: inside a number, at a sign, at leading zeros.
TEST(CompareSequences, EqualBytesEndingMidNumberGiveTheSameVerdict) {
    struct Case {
        std::string output, answer;
        Comparison expected;
    };
    const std::string head = "10 20 30 40 50 60 70 80 90 ";  // nine equal pairs ahead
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
        {head + "\x1a"
                "1",
         head,
         {Outcome::pass, 10}},
        {head + "1\x1a",
         head + "1\x1a"
                "2",
         {Outcome::pass, 11}},
    };
    for (const auto& c : cases)
        for (std::size_t chunk : {1, 4, 9, 27, 28, 29, 65536})
            for (bool wholesale : {false, true})
                EXPECT_EQ(compare(c.output, c.answer, wholesale, chunk), c.expected)
                    << '"' << c.output << "\" vs \"" << c.answer << "\", chunk " << chunk
                    << (wholesale ? ", wholesale" : "");
}

// Random pairs, mostly equal with a small change somewhere: the shortcut must
// give exactly the verdict and pair number of the integer-by-integer run.
TEST(CompareSequences, WholesaleAgreesWithPairByPairOnRandomPairs) {
    std::mt19937 random(20261221);
    const std::string alphabet[] = {" ", "\n", "\r\n", "\t",        "-", "+",    "0", "1",
                                    "7", "9",  "00",   "123456789", "x", "\x1a", "-0"};
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    int decidedLate = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string output;
        std::size_t pieces = pick(400);
        for (std::size_t i = 0; i < pieces; ++i) {
            // Mostly well-formed numbers, now and then a stray piece.
            std::size_t k = pick(60);
            output += k < 30   ? std::to_string(static_cast<int>(random())) + alphabet[pick(4)]
                      : k < 58 ? alphabet[pick(10)]
                               : alphabet[pick(std::size(alphabet))];
        }
        std::string answer = output;
        switch (pick(4)) {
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
        }
        if (pick(2)) std::swap(output, answer);
        std::size_t chunk = pick(3) == 0 ? 1 + pick(16) : 1 + pick(5000);
        Comparison slow = compare(output, answer, false, 65536);
        Comparison fast = compare(output, answer, true, chunk);
        ASSERT_EQ(fast, slow) << "output \"" << output << "\"\nanswer \"" << answer << "\"\nchunk "
                              << chunk;
        decidedLate += slow.nInt > 20;
    }
    // The pairs are long enough that the shortcut had stretches to skip.
    EXPECT_GT(decidedLate, 300);
}

}  // namespace
