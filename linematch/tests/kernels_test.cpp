// SPDX-License-Identifier: MIT
#include "linematch/kernels.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Bytes drawn mostly from the ones the kernels look for, so that LF, CR and
// 0x1A fall in every place of a vector, and runs of them cross vectors.
std::string randomBytes(std::mt19937& random, std::size_t size) {
    static const char alphabet[] = {'a', 'b', '\r', '\r', '\n', '\x1a', '\0', '\xff'};
    const unsigned plainEvery = 1 + random() % 64;  // how rare the special bytes are
    std::string bytes(size, 'x');
    for (char& c : bytes)
        c = random() % plainEvery == 0 ? alphabet[random() % sizeof alphabet]
                                       : static_cast<char>('A' + random() % 26);
    return bytes;
}

TEST(Kernels, ThePlainKernelsFollowTheirDefinitions) {
    struct Case {
        std::string bytes, line;
        bool ended;
    };
    const Case cases[] = {
        {"", "", false},
        {"ab", "ab", false},
        {"a\rb\r", "ab", false},
        {"ab\ncd", "ab", true},
        {"a\r\x1a\n", "a", true},
        {"\r\r\n", "", true},
        {"\x1a"
         "ab",
         "", true},
        {std::string("a\0b", 3), std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        std::string bytes = c.bytes;
        const linematch::Cleaned got = linematch::cleanScalar(bytes.data(), bytes.size());
        EXPECT_EQ(bytes.substr(0, got.size), c.line) << c.bytes;
        EXPECT_EQ(got.lineEnded, c.ended) << c.bytes;
    }
    EXPECT_EQ(linematch::plainPrefixScalar("abcd", "abXd", 4), 2u);
    EXPECT_EQ(linematch::plainPrefixScalar("ab\rd", "ab\rd", 4), 2u);
    EXPECT_EQ(linematch::plainPrefixScalar("abcd", "abcd", 4), 4u);
    EXPECT_EQ(linematch::plainPrefixScalar("\n", "\n", 1), 0u);
    EXPECT_EQ(linematch::plainPrefixScalar("ab\0d", "ab\0d", 4), 4u);
    EXPECT_EQ(linematch::watchedPrefixScalar("ab\0d", "ab\0d", 4), 2u);
    EXPECT_EQ(linematch::watchedPrefixScalar("ab\rd", "ab\rd", 4), 2u);
    EXPECT_EQ(linematch::samePrefixScalar("ab\0d", "ab\0d", 4), 4u);
    EXPECT_EQ(linematch::samePrefixScalar("ab\rd", "ab\rd", 4), 4u);
    EXPECT_EQ(linematch::samePrefixScalar("a\r\nd", "a\r\nd", 4), 2u);
    EXPECT_EQ(linematch::samePrefixScalar("a\r\x1a", "a\r\x1a", 3), 2u);
    EXPECT_EQ(linematch::samePrefixScalar("a\rb", "a\nb", 3), 1u);
}

// Every size from 0 to past four of the widest vectors, so that each path
// meets the line's end, a CR and a difference in every place of a vector and
// in its tail.
TEST(Kernels, EveryPathMatchesThePlainKernels) {
    std::mt19937 random(11);
    for (cpu::Path path : linematch::kPaths) {
        if (!cpu::supported(path)) continue;
        SCOPED_TRACE(cpu::name(path));
        const linematch::Kernels kernels = linematch::kernels(path);
        for (std::size_t size = 0; size <= 300; ++size)
            for (int round = 0; round < 12; ++round) {
                const std::string bytes = randomBytes(random, size);
                std::string expected = bytes, got = bytes;
                const linematch::Cleaned want = linematch::cleanScalar(expected.data(), size);
                const linematch::Cleaned have = kernels.clean(got.data(), size);
                ASSERT_EQ(have.size, want.size) << "size " << size;
                ASSERT_EQ(have.lineEnded, want.lineEnded) << "size " << size;
                ASSERT_EQ(got.substr(0, have.size), expected.substr(0, want.size))
                    << "size " << size;

                // A copy with one byte changed, or none.
                std::string other = bytes;
                if (size > 0 && round % 3 != 0) other[random() % size] ^= 1 + random() % 255;
                ASSERT_EQ(kernels.plainPrefix(bytes.data(), other.data(), size),
                          linematch::plainPrefixScalar(bytes.data(), other.data(), size))
                    << "size " << size;
                ASSERT_EQ(kernels.watchedPrefix(bytes.data(), other.data(), size),
                          linematch::watchedPrefixScalar(bytes.data(), other.data(), size))
                    << "size " << size;
                ASSERT_EQ(kernels.samePrefix(bytes.data(), other.data(), size),
                          linematch::samePrefixScalar(bytes.data(), other.data(), size))
                    << "size " << size;
            }
    }
}

}  // namespace
