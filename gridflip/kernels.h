// SPDX-License-Identifier: MIT
// The vector kernel of gridflip, byte shuffles within 16-byte lanes: one
// table per path, resolved once, and the scalar twin that defines what every
// path computes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cpu/cpu.h"

namespace gridflip {

// The twin: every 16-byte lane of bytes[0, size) becomes the lane's own
// bytes in the order `control` gives: byte t of a lane takes the lane's
// byte control[t] (each control byte 0..15, one per byte of `bytes`). `size`
// is a multiple of kShuffleGranule.
inline constexpr std::size_t kShuffleGranule = 64;
void shuffleLanesScalar(std::uint8_t* bytes, const std::uint8_t* control, std::size_t size);

struct Kernels {
    void (*shuffleLanes)(std::uint8_t* bytes, const std::uint8_t* control, std::size_t size);
};

// The paths this program has, narrowest first, and those it goes without:
// a lane shuffle needs SSSE3's byte shuffle, so SSE2 stays on the scalar twin.
inline constexpr cpu::Path kPaths[] = {cpu::Path::scalar, cpu::Path::ssse3, cpu::Path::avx2,
                                       cpu::Path::avx512};
inline constexpr cpu::Path kPathsLeftOut[] = {cpu::Path::sse2};

// The table of a path in kPaths that this CPU runs.
Kernels kernels(cpu::Path path);

// The path a grid takes once its moves are worth a vector path; a test pins
// one to run every path through the same code.
extern cpu::PathChoice pathChoice;

}  // namespace gridflip
