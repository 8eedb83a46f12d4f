// SPDX-License-Identifier: MIT
// The vector kernels of linematch, one table per path, resolved once, and
// the scalar twins that define what every path computes: a block's share of
// the first line with its CRs squeezed out, and the stretch two blocks share
// before anything but equal line bytes.
#pragma once

#include <cstddef>
#include <span>

#include "cpu/cpu.h"

namespace linematch {

struct Cleaned {
    std::size_t size;  // bytes of the line now at the front of the block
    bool lineEnded;    // an LF or 0x1A was met
};

// What `clean` computes: the bytes of [bytes, bytes + size) before its first
// LF or 0x1A, every CR left out, moved in order to the front of the block.
// What is left after them is unspecified.
Cleaned cleanScalar(char* bytes, std::size_t size);

// What `plainPrefix` computes: the length of the longest common prefix of
// a[0, size) and b[0, size) that holds no LF, CR or 0x1A: each byte a
// character of the line.
std::size_t plainPrefixScalar(const char* a, const char* b, std::size_t size);
// What `watchedPrefix` computes: the same without a NUL either, while the
// diagnosis looks for the first.
std::size_t watchedPrefixScalar(const char* a, const char* b, std::size_t size);
// What `samePrefix` computes: the plain prefix with CRs in it. Equal bytes clean to
// equal line bytes, so it settles as much where nothing needs to know how
// many characters they were.
std::size_t samePrefixScalar(const char* a, const char* b, std::size_t size);

struct Kernels {
    Cleaned (*clean)(char* bytes, std::size_t size);
    std::size_t (*plainPrefix)(const char* a, const char* b, std::size_t size);
    std::size_t (*watchedPrefix)(const char* a, const char* b, std::size_t size);
    std::size_t (*samePrefix)(const char* a, const char* b, std::size_t size);
};

// The paths this program has, narrowest first (it goes without none).
inline constexpr cpu::Path kPaths[] = {cpu::Path::scalar, cpu::Path::sse2, cpu::Path::ssse3,
                                       cpu::Path::avx2, cpu::Path::avx512};
inline constexpr std::span<const cpu::Path> kPathsLeftOut;

// The table of a path in kPaths that this CPU runs.
Kernels kernels(cpu::Path path);

// The path a reader takes once a file is worth a vector path; a test pins
// one to run every path through the same code.
extern cpu::PathChoice pathChoice;

}  // namespace linematch
