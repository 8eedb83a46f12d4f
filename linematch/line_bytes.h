// The vector kernels of linematch, each with a plain twin that defines what
// every path computes: a block's share of the first line with its CRs
// squeezed out, and the stretch two blocks share before anything but equal
// line bytes. The widest path the CPU runs is chosen once at run time, so one
// binary serves any x86-64.
#pragma once

#include <cstddef>
#include <iterator>

#include "platform/vector_path.h"

namespace linematch::line_bytes {

enum class Path { scalar, sse2, ssse3, avx2, avx512 };

inline constexpr Path kPaths[] = {Path::scalar, Path::sse2, Path::ssse3, Path::avx2, Path::avx512};

struct Cleaned {
    std::size_t size;  // bytes of the line now at the front of the block
    bool lineEnded;    // an LF or 0x1A was met
};

// What `clean` computes: the bytes of [bytes, bytes + size) before its first
// LF or 0x1A, every CR left out, moved in order to the front of the block.
// What is left after them is unspecified.
Cleaned cleanScalar(char* bytes, std::size_t size);

// What `plainPrefix` computes: the length of the longest common prefix of
// a[0, size) and b[0, size) that holds no LF, CR or 0x1A.
std::size_t plainPrefixScalar(const char* a, const char* b, std::size_t size);

struct Kernels {
    Cleaned (*clean)(char* bytes, std::size_t size);
    std::size_t (*plainPrefix)(const char* a, const char* b, std::size_t size);
};

// True when this CPU (and build) runs `path`; scalar always.
bool supported(Path path);
// The kernels of a supported path.
Kernels kernels(Path path);
const char* name(Path path);

// The path a reader takes when it is made (pathChoice.active()): the widest
// supported, unless a test pins another one to run every path through the
// same code.
extern platform::PathChoice<Path, std::size(kPaths)> pathChoice;

}  // namespace linematch::line_bytes
