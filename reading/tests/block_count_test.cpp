// SPDX-License-Identifier: MIT
// Every path of the block count against its scalar twins: LFs and NULs at
// every place of the vectors, every length up to past the counters' rounds.
#include "reading/block_count.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BlockCount, EveryPathAgreesWithTheTwins) {
    std::string bytes(70000, 'a');
    for (std::size_t i = 0; i < bytes.size(); i += 1 + i % 13) bytes[i] = '\n';
    for (cpu::Path path : reading::kBlockCountPaths) {
        if (!cpu::supported(path)) continue;
        SCOPED_TRACE(cpu::name(path));
        const reading::BlockCounter counter = reading::blockCounter(path);
        for (std::size_t size :
             {0, 1, 15, 16, 63, 64, 127, 128, 129, 4096, 16320, 32640, 32641, 65536}) {
            SCOPED_TRACE(size);
            for (std::size_t nul : {std::string::npos, std::size_t{0}, size / 2, size - 1}) {
                if (nul != std::string::npos && nul >= size) continue;
                // 65536 LFs: every byte counter at its limit.
                std::string block = size == 65536 ? std::string(size, '\n') : bytes.substr(0, size);
                if (nul != std::string::npos) block[nul] = '\0';
                bool wantNul = false, gotNul = false;
                const std::uint64_t want = reading::countLinesScalar(block.data(), size, wantNul);
                EXPECT_EQ(counter.countLines(block.data(), size, gotNul), want);
                EXPECT_EQ(gotNul, wantNul);
                EXPECT_EQ(wantNul, nul != std::string::npos);
            }
        }
    }
}

// The end mark at every kind of place (first byte, inside a vector group,
// after the counters' first round, the last byte), with a NUL before and
// after it: only the bytes before the mark count, with and without the NUL
// search.
TEST(BlockCount, CountToTheMarkAgreesWithTheTwins) {
    std::string bytes(70000, 'a');
    for (std::size_t i = 0; i < bytes.size(); i += 1 + i % 11) bytes[i] = '\n';
    constexpr std::size_t npos = std::string::npos;
    for (cpu::Path path : reading::kBlockCountPaths) {
        if (!cpu::supported(path)) continue;
        SCOPED_TRACE(cpu::name(path));
        const reading::BlockCounter counter = reading::blockCounter(path);
        for (std::size_t size : {0, 1, 127, 128, 200, 32640, 32641, 65536}) {
            for (std::size_t mark : {npos, std::size_t{0}, std::size_t{70}, std::size_t{129},
                                     size / 2, std::size_t{32641}, size - 1}) {
                if (mark != npos && mark >= size) continue;
                for (std::size_t nul : {npos, mark / 2, mark + 1}) {
                    if (nul != npos && (nul >= size || nul == mark)) continue;
                    SCOPED_TRACE(::testing::Message()
                                 << "size " << size << " mark " << mark << " nul " << nul);
                    std::string block = bytes.substr(0, size);
                    if (mark != npos) block[mark] = '\x1A';
                    if (nul != npos) block[nul] = '\0';
                    const std::size_t before = mark == npos ? size : mark;
                    bool wantNul = false, gotNul = false;
                    const std::uint64_t want =
                        reading::countLinesScalar(block.data(), before, wantNul);
                    std::size_t gotMark = npos;
                    EXPECT_EQ(counter.countLinesToMark(block.data(), size, gotNul, gotMark), want);
                    EXPECT_EQ(gotMark, before);
                    EXPECT_EQ(gotNul, wantNul);
                    EXPECT_EQ(wantNul, nul != npos && nul < before);
                    std::size_t onlyMark = npos;  // the same count, no NUL looked for
                    EXPECT_EQ(counter.linesToMark(block.data(), size, onlyMark), want);
                    EXPECT_EQ(onlyMark, before);
                }
            }
        }
    }
}

}  // namespace
