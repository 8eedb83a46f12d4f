#include "linematch/line_bytes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

namespace line_bytes = linematch::line_bytes;
using line_bytes::Path;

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

TEST(LineBytes, ThePlainKernelsFollowTheirDefinitions) {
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
        const line_bytes::Cleaned got = line_bytes::cleanScalar(bytes.data(), bytes.size());
        EXPECT_EQ(bytes.substr(0, got.size), c.line) << c.bytes;
        EXPECT_EQ(got.lineEnded, c.ended) << c.bytes;
    }
    EXPECT_EQ(line_bytes::plainPrefixScalar("abcd", "abXd", 4), 2u);
    EXPECT_EQ(line_bytes::plainPrefixScalar("ab\rd", "ab\rd", 4), 2u);
    EXPECT_EQ(line_bytes::plainPrefixScalar("abcd", "abcd", 4), 4u);
    EXPECT_EQ(line_bytes::plainPrefixScalar("\n", "\n", 1), 0u);
}

// Every size from 0 to past four of the widest vectors, so that each path
// meets the line's end, a CR and a difference in every place of a vector and
// in its tail.
TEST(LineBytes, EveryPathMatchesThePlainKernels) {
    std::mt19937 random(11);
    for (Path path : line_bytes::kPaths) {
        if (!line_bytes::supported(path)) continue;
        SCOPED_TRACE(line_bytes::name(path));
        const line_bytes::Kernels kernels = line_bytes::kernels(path);
        for (std::size_t size = 0; size <= 300; ++size)
            for (int round = 0; round < 12; ++round) {
                const std::string bytes = randomBytes(random, size);
                std::string expected = bytes, got = bytes;
                const line_bytes::Cleaned want = line_bytes::cleanScalar(expected.data(), size);
                const line_bytes::Cleaned have = kernels.clean(got.data(), size);
                ASSERT_EQ(have.size, want.size) << "size " << size;
                ASSERT_EQ(have.lineEnded, want.lineEnded) << "size " << size;
                ASSERT_EQ(got.substr(0, have.size), expected.substr(0, want.size))
                    << "size " << size;

                // A copy with one byte changed, or none.
                std::string other = bytes;
                if (size > 0 && round % 3 != 0) other[random() % size] ^= 1 + random() % 255;
                ASSERT_EQ(kernels.plainPrefix(bytes.data(), other.data(), size),
                          line_bytes::plainPrefixScalar(bytes.data(), other.data(), size))
                    << "size " << size;
            }
    }
}

TEST(LineBytes, TheWidestPathIsActiveUnlessPinned) {
    EXPECT_TRUE(line_bytes::supported(Path::scalar));
    EXPECT_EQ(line_bytes::pathChoice.active(), line_bytes::pathChoice.widest());
    line_bytes::pathChoice.pin(Path::scalar);
    EXPECT_EQ(line_bytes::pathChoice.active(), Path::scalar);
    line_bytes::pathChoice.pin(line_bytes::pathChoice.widest());
    EXPECT_EQ(line_bytes::pathChoice.active(), line_bytes::pathChoice.widest());
}

}  // namespace
