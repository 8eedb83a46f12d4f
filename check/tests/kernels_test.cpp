// SPDX-License-Identifier: MIT
#include "check/kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "check/equal_streams.h"
#include "check/testing/file_pair.h"
#include "check/testing/reference.h"
#include "cpu/tests/path_name.h"

namespace {

using cpu::Path;

// The scalar twin itself: what a stream holds ('#' the marker).
TEST(CanonicalStream, ScalarTwinSpellsEachIntegerOneWay) {
    const struct {
        std::string in, stream;
    } cases[] = {
        {"1 2 3", " 1 2 3"},
        {"  -007 +0 12\r\n", "-7  12"},  // + and blanks open alike; leading zeros go
        {"0 -0 000", " - "},             // zero has no digits; -0 keeps its minus
        {"1-2+3", " 1-2 3"},             // a sign right after digits opens the next one
        {"100 1000", " 100 1000"},       // only leading zeros go
        {"5x", " 5#"},
        {"- 1", "# 1"},  // a sign without a digit after it
        {"+-5", "#-5"},
        {"5-", " 5#"},  // the stop byte after the data is no digit
        {std::string("1\0"
                     "2",
                     3),
         " 1#2"},  // no opening after a marker
        {"\t1\r\n2\v\f", " 1 2"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string in = c.in + '\0';
        std::string out(c.in.size() + 65, '?');
        std::uint64_t keep[4];
        check::StreamState state;
        // The first digit of a block is opened by its caller; here the text
        // starts after a virtual blank only when that is given explicitly.
        std::string text = " " + in;
        std::size_t n =
            check::canonicalizeScalar(text.data(), text.size() - 1, '#', state, out.data(), keep);
        EXPECT_EQ(out.substr(0, n), c.stream) << '"' << c.in << '"';
    }
}

// Texts in which blocks of 64 bytes end at every kind of place.
std::vector<std::string> sampleTexts() {
    std::vector<std::string> texts = {
        "1 2 3 -4 +5 006 -0 +0 000 1-2 5x - 1 +-5 5- \t1\r\n2\v\f",
        std::string(200, '0') + " " + std::string(130, '7') + "-" + std::string(70, '0') + "1",
        std::string(150, ' ') + "+" + std::string(66, '0') + "\r\n\r\n-",
        std::string("\x00\xff\x80 9 \x1a 8", 10),
    };
    std::mt19937 random(1012);
    const std::string alphabet[] = {" ", "\n", "\r\n", "\t", "-",  "+",  "0",   "00",
                                    "1", "9",  "123",  "x",  "-0", "+0", "\x0b"};
    for (int t = 0; t < 40; ++t) {
        std::string text;
        while (text.size() < 700) text += alphabet[random() % std::size(alphabet)];
        texts.push_back(text);
    }
    return texts;
}

class Kernels : public testing::TestWithParam<Path> {
  protected:
    void SetUp() override {
        if (!cpu::supported(GetParam()))
            GTEST_SKIP() << cpu::name(GetParam()) << " is not supported by this CPU";
    }
    check::Kernels kernels() const { return check::kernels(GetParam()); }
};

// Fed whole or in pieces of whole blocks, from every start offset, each path
// writes the scalar twin's stream, keep bits and state.
TEST_P(Kernels, CanonicalizeMatchesTheScalarTwin) {
    for (const std::string& text : sampleTexts())
        for (std::size_t from = 0; from <= 64 && from < text.size(); ++from) {
            std::string in = text.substr(from) + '\0';
            std::size_t n = in.size() - 1;
            std::string want(n + 64, '\0'), got(n + 64, '\0');
            std::vector<std::uint64_t> wantKeep(n / 64 + 1), gotKeep(n / 64 + 1);
            check::StreamState wantState, gotState;
            std::size_t wantLength = check::canonicalizeScalar(in.data(), n, '<', wantState,
                                                               want.data(), wantKeep.data());
            for (std::size_t piece : {std::size_t{64}, std::size_t{128}, n}) {
                gotState = {};
                std::size_t length = 0;
                for (std::size_t done = 0; done < n; done += piece)
                    length += kernels().canonicalize(in.data() + done, std::min(piece, n - done),
                                                     '<', gotState, got.data() + length,
                                                     gotKeep.data() + done / 64);
                ASSERT_EQ(got.substr(0, length), want.substr(0, wantLength))
                    << "from " << from << ", pieces of " << piece << ": \"" << in << '"';
                ASSERT_EQ(gotKeep, wantKeep) << "from " << from << ", pieces of " << piece;
                ASSERT_EQ(gotState.inDigits, wantState.inDigits);
                ASSERT_EQ(gotState.leadingZeros, wantState.leadingZeros);
            }
        }
}

TEST_P(Kernels, FirstDifferenceAndOpeningsAtEveryPlace) {
    std::mt19937 random(77);
    std::string a(300, ' ');
    for (char& c : a) c = " -0123456789<>"[random() % 14];
    for (std::size_t n = 0; n <= a.size(); n += 1 + n / 40) {
        EXPECT_EQ(kernels().firstDifference(a.data(), a.data(), n), n);
        EXPECT_EQ(kernels().countOpenings(a.data(), n), check::countOpeningsScalar(a.data(), n))
            << n;
        for (std::size_t at = 0; at < n; ++at) {
            std::string b = a;
            b[at] ^= 0x40;
            ASSERT_EQ(kernels().firstDifference(a.data(), b.data(), n), at);
        }
    }
}

// sameIntegers against its twin, and sameIntegersLines (on the paths that
// have it) against its own: the same stretch, and its LFs.
testing::AssertionResult sameAsTwins(const check::Kernels& kernels, const std::string& a,
                                     const std::string& b, std::size_t n) {
    const check::SameRun want = check::sameIntegersScalar(a.data(), b.data(), n);
    const check::SameRun got = kernels.sameIntegers(a.data(), b.data(), n);
    if (got.length != want.length || got.integers != want.integers)
        return testing::AssertionFailure()
               << "sameIntegers: " << got.length << " bytes, " << got.integers << " integers, not "
               << want.length << ", " << want.integers;
    if (!kernels.sameIntegersLines) return testing::AssertionSuccess();
    const check::SameRun lines = kernels.sameIntegersLines(a.data(), b.data(), n);
    const check::SameRun twin = check::sameIntegersLinesScalar(a.data(), b.data(), n);
    if (lines.length != want.length || lines.integers != want.integers || lines.lines != twin.lines)
        return testing::AssertionFailure()
               << "sameIntegersLines: " << lines.length << " bytes, " << lines.integers
               << " integers, " << lines.lines << " LFs, not " << twin.lines;
    return testing::AssertionSuccess();
}

// Against the byte-by-byte twin at every length, equal or with one byte
// changed: blocks end before, at and after every place of doubt.
TEST_P(Kernels, SameIntegersMatchesTheScalarTwin) {
    std::mt19937 random(5);
    for (const std::string& text : sampleTexts())
        for (std::size_t n = 0; n <= text.size(); ++n) {
            std::string other = text;
            if (n > 0 && random() % 2) other[random() % n] = "1 -x"[random() % 4];
            ASSERT_TRUE(sameAsTwins(kernels(), text, other, n))
                << n << ": \"" << text.substr(0, n) << '"';
        }
}

// Long runs of nothing but integers and blanks, as identical files hold, go
// through the paths' whole-run loops: one doubt (another byte in one file, a
// byte that is no integer's, each a neighbour of a class the loops look up,
// a sign before a blank, a blank turned into a digit) at every place of the
// first 1.5 KiB, and lengths around the runs' ends, must give the twin's
// stretch. Also where the last blank lies runs before the doubt, past runs
// of digits and signs alone.
TEST_P(Kernels, SameIntegersOnLongCleanRuns) {
    std::mt19937 random(31);
    std::string text;
    while (text.size() < 2100) {
        text += std::to_string(static_cast<int>(random()) >> (random() % 31));
        text += " \n\t"[random() % 3];
        if (random() % 16 == 0) text += "+" + std::to_string(random() % 100) + "\r\n";
        if (random() % 64 == 0) text += std::string(1 + random() % 300, '7') + " ";
    }
    const std::string digitsOnly(1500, '3');
    std::string signsAfterBlanks = text.substr(0, 300);
    while (signsAfterBlanks.size() < 2100) signsAfterBlanks += "12-3+45";
    const char others[] = {'.', '\x08', '\x0e', '\x1f', '!',    '*',           ',',
                           '/', ':',    '\x70', '\xb0', '\xa0', '\x2b' + 0x40, '\0'};
    for (const std::string& base : {text, digitsOnly, signsAfterBlanks}) {
        for (std::size_t n :
             {std::size_t{255}, std::size_t{256}, std::size_t{257}, std::size_t{511},
              std::size_t{1024}, std::size_t{1500}, base.size()}) {
            ASSERT_TRUE(sameAsTwins(kernels(), base, base, n)) << n;
        }
        for (std::size_t at = 0; at < 1500; ++at)
            for (int kind = 0; kind < 4; ++kind) {
                std::string a = base, b = base;
                switch (kind) {
                    case 0:
                        b[at] = b[at] == '5' ? '6' : '5';
                        break;
                    case 1:
                        a[at] = b[at] = others[at % std::size(others)];
                        break;
                    case 2:
                        a[at] = b[at] = '-';
                        if (at + 1 < a.size()) a[at + 1] = b[at + 1] = ' ';
                        break;
                    case 3:
                        a[at] = b[at] = '8';
                        break;
                }
                ASSERT_TRUE(sameAsTwins(kernels(), a, b, a.size()))
                    << "doubt " << kind << " at " << at;
            }
    }
}

// The twin of sameSpellings itself: blank runs of other lengths are
// skipped in both files, any blank matches any other, and the stretch ends
// after the last blank (or skipped runs) before the first doubt.
TEST(SameSpellings, TheTwinSkipsBlankRunsAndNothingElse) {
    const struct {
        std::string a, b;
        std::size_t output, answer;
        std::uint64_t integers;
    } cases[] = {
        {"1 2 3\n", "1\n2\n3\n", 6, 6, 3},   // blank bytes of other kinds
        {"1 2\r\n3 ", "1 2\n3\n", 7, 6, 3},  // runs of other lengths
        {"  5 ", "5 ", 4, 2, 1},             // at the start too
        {"1 2 3", "1\n2\n3", 4, 4, 2},       // the last integer might go on
        {"1 22 3 ", "1 2 3 ", 2, 2, 1},      // another integer: up to the blank before
        {"1 +2 ", "1  2 ", 2, 3, 1},         // the runs skipped, another spelling not
        {"1 02 ", "1 2 ", 2, 2, 1},
        {"12-3 ", "12 -3 ", 0, 0, 0},    // a blank where the other has none after digits
        {"7 - 1 ", "7  - 1 ", 2, 3, 1},  // a sign with no digit after it
        {"7  x ", "7 x ", 3, 2, 1},      // skipped up to the byte that is no integer's
        {"9 \n", "9 ", 2, 2, 1},         // a run that reaches the end: unknown after it
        {"", "1 ", 0, 0, 0},
    };
    for (const auto& c : cases) {
        check::SpeltRun run =
            check::sameSpellingsScalar(c.a.data(), c.a.size(), c.b.data(), c.b.size());
        EXPECT_EQ(run.output, c.output) << '"' << c.a << "\" \"" << c.b << '"';
        EXPECT_EQ(run.answer, c.answer) << '"' << c.a << "\" \"" << c.b << '"';
        EXPECT_EQ(run.integers, c.integers) << '"' << c.a << "\" \"" << c.b << '"';
    }
}

// The same integers written twice with blank runs drawn apart, now and then
// one item spelt otherwise, split in two, or a byte that is no integer's, cut at random
// lengths: every path that has the kernel gives the twin's stretch, whether
// the runs of other lengths fall inside a vector or across its end.
TEST_P(Kernels, SameSpellingsMatchesTheScalarTwin) {
    if (!kernels().sameSpellings) GTEST_SKIP() << "no sameSpellings on this path";
    std::mt19937 random(43);
    const std::string blanks[] = {" ", "\n", "\r\n", "\t", "  ", std::string(70, ' ')};
    const std::string items[] = {"0", "7", "-12", "+5", "123456789012", "007", "x", "-", "1-2"};
    for (int round = 0; round < 400; ++round) {
        std::string a, b;
        const unsigned sparse =
            std::array{1u, 2u, 4u, 1000u}[round % 4];  // how often the runs differ
        while (a.size() < 700) {
            std::string item = items[random() % std::size(items)];
            if (random() % 8 != 0) item = std::to_string(static_cast<int>(random()) % 100000);
            std::string other = item;
            if (random() % 40 == 0) other = random() % 2 ? "+" + item : "0" + item;
            if (random() % 20 == 0 && item.size() > 1)  // one integer as two
                other = item.substr(0, 1) + " " + item.substr(1);
            const std::string& gap = blanks[random() % std::size(blanks)];
            a += item + gap;
            b += other + (random() % sparse == 0 ? blanks[random() % std::size(blanks)] : gap);
        }
        for (int cut = 0; cut < 8; ++cut) {
            const std::size_t na = cut == 0 ? a.size() : random() % (a.size() + 1);
            const std::size_t nb = cut == 0 ? b.size() : random() % (b.size() + 1);
            const check::SpeltRun want = check::sameSpellingsScalar(a.data(), na, b.data(), nb);
            const check::SpeltRun got = kernels().sameSpellings(a.data(), na, b.data(), nb);
            ASSERT_EQ(got.output, want.output) << "round " << round << ", " << na << " " << nb;
            ASSERT_EQ(got.answer, want.answer) << "round " << round << ", " << na << " " << nb;
            ASSERT_EQ(got.integers, want.integers) << "round " << round << ", " << na << " " << nb;
        }
    }
    // One change at every place of the first vectors of an equal pair: a
    // blank put in the answer (a run made longer, or an integer split), a
    // byte taken out, a byte changed.
    std::string base;
    while (base.size() < 400) base += std::to_string(random() % 100000) + " \n"[random() % 2];
    for (std::size_t at = 0; at < 300; ++at)
        for (int kind = 0; kind < 3; ++kind) {
            std::string b = base;
            if (kind == 0) b.insert(at, " ");
            if (kind == 1) b.erase(at, 1);
            if (kind == 2) b[at] = b[at] == '5' ? '6' : '5';
            const check::SpeltRun want =
                check::sameSpellingsScalar(base.data(), base.size(), b.data(), b.size());
            const check::SpeltRun got =
                kernels().sameSpellings(base.data(), base.size(), b.data(), b.size());
            ASSERT_EQ(got.output, want.output) << "change " << kind << " at " << at;
            ASSERT_EQ(got.answer, want.answer) << "change " << kind << " at " << at;
            ASSERT_EQ(got.integers, want.integers) << "change " << kind << " at " << at;
        }
}

// Pairs of files compared the way the checker does it: the streams skip
// what they can, IntScanner::next() takes one pair, and so on. The verdict
// and pair number must be the reference's.
check::Comparison compareWithStreams(Path path, const std::string& output,
                                     const std::string& answer, std::size_t chunk) {
    testio::FilePair files(output, answer, chunk);
    check::IntScanner x(*files.output), y(*files.answer);
    check::EqualStreams streams;
    const check::Kernels kernels = check::kernels(path);
    using check::Outcome;
    for (std::uint64_t place = 1;; ++place) {
        place += streams.skip(kernels, x, y);
        check::Integer u, v;
        check::Scan i = x.next(u), j = y.next(v);
        if (i == check::Scan::end && j == check::Scan::end) return {Outcome::pass, place};
        if (i == check::Scan::end || j == check::Scan::end) return {Outcome::count, place};
        if (i == check::Scan::notInteger) return {Outcome::unreadable, place};
        if (j == check::Scan::notInteger) return {Outcome::difference, place};
        if (!(u.digits == v.digits && (u.negative == v.negative || u.digits.empty())))
            return {Outcome::difference, place};
    }
}

TEST_P(Kernels, EqualStreamsGiveTheReferenceVerdict) {
    std::mt19937 random(2026);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const std::string blanks[] = {" ", "\n", "\r\n", "\t", "  "};
    int decidedLate = 0;
    for (int round = 0; round < 400; ++round) {
        std::string output, answer;
        std::size_t count = pick(round % 10 == 0 ? 30000 : 600);
        for (std::size_t i = 0; i < count; ++i) {
            std::string value = std::to_string(static_cast<int>(random()) >> pick(31));
            std::string plain = value, decorated = value;
            if (value[0] != '-' && pick(8) == 0) decorated = "+" + decorated;
            if (pick(4) == 0) decorated.insert(decorated[0] == '-' || decorated[0] == '+', "00");
            if (value == "0" && pick(4) == 0) decorated = "-0";
            output += plain + blanks[pick(2)];
            answer += decorated + blanks[pick(std::size(blanks))];
        }
        switch (pick(5)) {
            case 0:
                if (!answer.empty()) answer[pick(answer.size())] = "1-+x 0"[pick(6)];
                break;
            case 1:
                answer.resize(pick(answer.size() + 1));
                break;
            case 2:
                if (!output.empty()) output.insert(pick(output.size()), "7");
                break;
        }
        if (pick(2)) std::swap(output, answer);
        reference::Reader ro(output, std::string::npos, true), ra(answer, std::string::npos, true);
        check::Comparison want = reference::compare(ro, ra);
        std::size_t chunk = pick(3) == 0 ? 1 + pick(200) : 65536;
        ASSERT_EQ(compareWithStreams(GetParam(), output, answer, chunk), want)
            << "output \"" << output.substr(0, 300) << "\"\nanswer \"" << answer.substr(0, 300)
            << "\"\nchunk " << chunk;
        decidedLate += want.place > 100;
    }
    EXPECT_GT(decidedLate, 100);  // long enough to have had stretches to skip
}

INSTANTIATE_TEST_SUITE_P(Paths, Kernels, testing::ValuesIn(check::kPaths), cpu::testName);

}  // namespace
