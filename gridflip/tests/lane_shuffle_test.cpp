#include "gridflip/lane_shuffle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

namespace lanes = gridflip::lanes;

// Each vector path against the plain twin, on every size the kernel takes
// (the grid's runs are 64 to 448 bytes), with control bytes of every value:
// a lane that took a byte from the wrong lane or place would show.
TEST(LaneShuffle, EveryPathMatchesThePlainShuffle) {
    std::mt19937 random(3);
    for (lanes::Path path : lanes::kPaths) {
        if (!lanes::supported(path)) continue;
        SCOPED_TRACE(lanes::name(path));
        const lanes::Shuffle shuffle = lanes::kernel(path);
        for (std::size_t size = lanes::kGranule; size <= 512; size += lanes::kGranule)
            for (int round = 0; round < 20; ++round) {
                std::vector<std::uint8_t> bytes(size + 64), control(size);
                for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
                for (auto& c : control) c = static_cast<std::uint8_t>(random() % 16);
                std::vector<std::uint8_t> expected = bytes, got = bytes;
                lanes::shuffleScalar(expected.data(), control.data(), size);
                shuffle(got.data(), control.data(), size);
                ASSERT_EQ(got, expected) << "size " << size;  // the bytes past `size` too
            }
    }
}

TEST(LaneShuffle, ThePlainShuffleTakesEachLanesOwnBytes) {
    std::vector<std::uint8_t> bytes(64), control(64);
    for (std::size_t i = 0; i < 64; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i);
        control[i] = static_cast<std::uint8_t>(15 - i % 16);  // each lane reversed
    }
    lanes::shuffleScalar(bytes.data(), control.data(), 64);
    for (std::size_t i = 0; i < 64; ++i) EXPECT_EQ(bytes[i], i / 16 * 16 + 15 - i % 16) << i;
}

TEST(LaneShuffle, TheWidestPathIsActiveUnlessPinned) {
    EXPECT_TRUE(lanes::supported(lanes::Path::scalar));
    EXPECT_TRUE(lanes::supported(lanes::pathChoice.widest()));
    EXPECT_EQ(lanes::pathChoice.active(), lanes::pathChoice.widest());
    lanes::pathChoice.pin(lanes::Path::scalar);
    EXPECT_EQ(lanes::pathChoice.active(), lanes::Path::scalar);
    lanes::pathChoice.pin(lanes::pathChoice.widest());
    EXPECT_EQ(lanes::pathChoice.active(), lanes::pathChoice.widest());
}

}  // namespace
