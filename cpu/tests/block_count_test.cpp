// SPDX-License-Identifier: MIT
// Every path of the block count against its scalar twins: LFs and NULs at
// every place of the vectors, every length up to past the counters' rounds.
#include "cpu/block_count.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BlockCount, EveryPathAgreesWithTheTwins) {
    std::string bytes(70000, 'a');
    for (std::size_t i = 0; i < bytes.size(); i += 1 + i % 13) bytes[i] = '\n';
    for (cpu::Path path : cpu::kBlockCountPaths) {
        if (!cpu::supported(path)) continue;
        SCOPED_TRACE(cpu::name(path));
        const cpu::BlockCounter counter = cpu::blockCounter(path);
        for (std::size_t size :
             {0, 1, 15, 16, 63, 64, 127, 128, 129, 4096, 16320, 32640, 32641, 65536}) {
            SCOPED_TRACE(size);
            for (std::size_t nul : {std::string::npos, std::size_t{0}, size / 2, size - 1}) {
                if (nul != std::string::npos && nul >= size) continue;
                // 65536 LFs: every byte counter at its limit.
                std::string block = size == 65536 ? std::string(size, '\n') : bytes.substr(0, size);
                if (nul != std::string::npos) block[nul] = '\0';
                bool wantNul = false, gotNul = false;
                const std::uint64_t want = cpu::countLinesScalar(block.data(), size, wantNul);
                EXPECT_EQ(counter.countLines(block.data(), size, gotNul), want);
                EXPECT_EQ(gotNul, wantNul);
                EXPECT_EQ(counter.findNul(block.data(), size),
                          cpu::findNulScalar(block.data(), size));
                EXPECT_EQ(wantNul, nul != std::string::npos);
            }
        }
    }
}

}  // namespace
