// SPDX-License-Identifier: MIT
#include "gridflip/kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Each vector path against the scalar twin, on every size the kernel takes
// (the grid's runs are 64 to 448 bytes), with control bytes of every value:
// a lane that took a byte from the wrong lane or place would show.
TEST(ShuffleLanes, EveryPathMatchesTheScalarTwin) {
    std::mt19937 random(3);
    for (cpu::Path path : gridflip::kPaths) {
        if (!cpu::supported(path)) continue;
        SCOPED_TRACE(cpu::name(path));
        const auto shuffle = gridflip::kernels(path).shuffleLanes;
        for (std::size_t size = gridflip::kShuffleGranule; size <= 512;
             size += gridflip::kShuffleGranule)
            for (int round = 0; round < 20; ++round) {
                std::vector<std::uint8_t> bytes(size + 64), control(size);
                for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
                for (auto& c : control) c = static_cast<std::uint8_t>(random() % 16);
                std::vector<std::uint8_t> expected = bytes, got = bytes;
                gridflip::shuffleLanesScalar(expected.data(), control.data(), size);
                shuffle(got.data(), control.data(), size);
                ASSERT_EQ(got, expected) << "size " << size;  // the bytes past `size` too
            }
    }
}

TEST(ShuffleLanes, TheScalarTwinTakesEachLanesOwnBytes) {
    std::vector<std::uint8_t> bytes(64), control(64);
    for (std::size_t i = 0; i < 64; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i);
        control[i] = static_cast<std::uint8_t>(15 - i % 16);  // each lane reversed
    }
    gridflip::shuffleLanesScalar(bytes.data(), control.data(), 64);
    for (std::size_t i = 0; i < 64; ++i) EXPECT_EQ(bytes[i], i / 16 * 16 + 15 - i % 16) << i;
}

}  // namespace
