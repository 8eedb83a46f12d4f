// SPDX-License-Identifier: MIT
// The LF bytes of a block and whether it holds a NUL: what the readers'
// trails (FileTrail) count of every block for the jury's
// diagnosis. One table per path, the scalar twins saying what each computes;
// a block too small for a vector path stays on the twins, so a tiny test
// never probes the CPU.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cpu/cpu.h"

namespace reading {

// What `countLines` computes: the LF bytes of [bytes, bytes + size); `nul`
// set when a NUL is among them (left as it is otherwise).
std::uint64_t countLinesScalar(const char* bytes, std::size_t size, bool& nul);
// What `countLinesToMark` computes: `countLines` of the bytes before the
// first 0x1A among them, with `mark` set to its offset (`size` if none). One
// pass where the reader's end mark is looked for and the lines counted.
std::uint64_t countLinesToMarkScalar(const char* bytes, std::size_t size, bool& nul,
                                     std::size_t& mark);
// What `linesToMark` computes: `countLinesToMark` without looking for a NUL,
// for a reader whose own rules stop at one (about a third faster).
std::uint64_t linesToMarkScalar(const char* bytes, std::size_t size, std::size_t& mark);

struct BlockCounter {
    std::uint64_t (*countLines)(const char* bytes, std::size_t size, bool& nul);
    std::uint64_t (*countLinesToMark)(const char* bytes, std::size_t size, bool& nul,
                                      std::size_t& mark);
    std::uint64_t (*linesToMark)(const char* bytes, std::size_t size, std::size_t& mark);
};

// The paths of the count, narrowest first, and those it goes without: a
// count needs no byte shuffle, so SSSE3 adds nothing to SSE2.
inline constexpr cpu::Path kBlockCountPaths[] = {cpu::Path::scalar, cpu::Path::sse2,
                                                 cpu::Path::avx2, cpu::Path::avx512};
inline constexpr cpu::Path kBlockCountPathsLeftOut[] = {cpu::Path::ssse3};

// The table of a path in kBlockCountPaths that this CPU runs.
BlockCounter blockCounter(cpu::Path path);
extern cpu::PathChoice blockCountChoice;

// The three on the path for a block of `size` bytes: the twins below
// kVectorWorthBytes (unless a path is pinned), else the chosen path.
std::uint64_t countLines(const char* bytes, std::size_t size, bool& nul);
std::uint64_t countLinesToMark(const char* bytes, std::size_t size, bool& nul, std::size_t& mark);
std::uint64_t linesToMark(const char* bytes, std::size_t size, std::size_t& mark);

}  // namespace reading
