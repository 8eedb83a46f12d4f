// Byte shuffles within 16-byte lanes, the one vector kernel of gridflip, with
// a plain twin that defines what every path computes. The widest path the CPU
// runs is chosen once at run time, so one binary serves any x86-64.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "platform/vector_path.h"

namespace gridflip::lanes {

enum class Path { scalar, ssse3, avx2, avx512 };

inline constexpr Path kPaths[] = {Path::scalar, Path::ssse3, Path::avx2, Path::avx512};

// What the kernel computes: every 16-byte lane of bytes[0, size) becomes the
// lane's own bytes in the order `control` gives: byte t of a lane takes the
// lane's byte control[t] (each control byte 0..15, one per byte of `bytes`).
// `size` is a multiple of kGranule.
inline constexpr std::size_t kGranule = 64;
void shuffleScalar(std::uint8_t* bytes, const std::uint8_t* control, std::size_t size);

using Shuffle = void (*)(std::uint8_t* bytes, const std::uint8_t* control, std::size_t size);

// True when this CPU (and build) runs `path`; scalar always.
bool supported(Path path);
// The kernel of a supported path.
Shuffle kernel(Path path);
const char* name(Path path);

// The path a grid takes when it is made (pathChoice.active()): the widest
// supported, unless a test pins another one to run every path through the
// same code.
extern platform::PathChoice<Path, std::size(kPaths)> pathChoice;

}  // namespace gridflip::lanes
