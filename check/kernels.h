// SPDX-License-Identifier: MIT
// The byte kernels behind check's shortcuts, one table per path, and the
// scalar twins that say what every path computes: the vector paths must give
// the same result on every input, which the unit tables and the fuzz targets
// hold them to. The shortcuts start on the twins' table and take the chosen
// path's once the files have given kVectorWorthBytes (cpu::LazyKernels).
#pragma once

#include <cstddef>
#include <cstdint>

#include "cpu/cpu.h"

namespace check {

// Where the canonical stream stands between two calls on one file.
struct StreamState {
    bool inDigits = false;      // the last byte was a digit
    bool leadingZeros = false;  // ... and every digit of its run so far is a 0
};

// What `canonicalize` computes: the canonical stream of a file, written for
// in[0, n), in[n] being the byte that follows (the stop byte at the end of
// the data). Each integer becomes one byte that opens it, '-' for a minus
// and ' ' otherwise (the blank or the plus before its digits), then its
// digits without the leading zeros; other blanks vanish. A byte that is
// neither blank, digit nor sign, and a sign with no digit after it, become
// `marker`. Two files with different markers therefore have equal streams
// only as far as both hold nothing but integers, and there exactly when
// their integers are equal, -0 against 0 aside (which differ here).
//
// Writes the stream to `out` (room for n + 64 bytes) and returns its length;
// keep[i] gets one bit per byte of in[64 i, 64 i + 64), set for the bytes
// that left a byte in the stream. The state carries a digit run from one
// call to the next, so a file may be fed in pieces of whole 64-byte blocks.
std::size_t canonicalizeScalar(const char* in, std::size_t n, char marker, StreamState& state,
                               char* out, std::uint64_t* keep);

// What `firstDifference` computes: the index of the first byte where a[0, n)
// and b[0, n) differ, n if none.
std::size_t firstDifferenceScalar(const char* a, const char* b, std::size_t n);

// What `countOpenings` computes: how many of p[0, n) open an integer in a
// canonical stream (' ' or '-').
std::uint64_t countOpeningsScalar(const char* p, std::size_t n);

// A stretch where the output and the answer hold the same bytes: their
// integers are equal pair by pair, so they need only be checked for being
// integers and counted, not scanned and compared one by one.
struct SameRun {
    std::size_t length = 0;      // bytes both files may skip
    std::uint64_t integers = 0;  // integers in them, each equal in both files
    std::uint64_t lines = 0;     // LF bytes in them (sameIntegersLines only)
};

// What `sameIntegers` computes. `a` and `b` hold `n` bytes each and both
// start between two items (at the start of a file, or at the character that
// ended the previous integer). Returns the longest prefix that is the same
// in both, holds nothing but white space and complete integers, and ends
// with a white-space byte (an integer at its end could still go on
// differently in the two files), and the number of integers in it. Reads
// only a[0, n) and b[0, n).
SameRun sameIntegersScalar(const char* a, const char* b, std::size_t n);
// What `sameIntegersLines` computes: the same, with the stretch's LF bytes
// counted, for the diagnosis's line numbers.
SameRun sameIntegersLinesScalar(const char* a, const char* b, std::size_t n);

// A stretch where the output and the answer spell the same integers with the
// same bytes, apart from the blanks between them: only how many blanks, and
// which, may differ (one a line against one line, CR LF against LF).
struct SpeltRun {
    std::size_t output = 0, answer = 0;  // bytes each file may skip
    std::uint64_t integers = 0;          // integers in them, each equal in both files
};

// What `sameSpellings` computes. `a` (the output) and `b` (the answer) hold
// `na` and `nb` bytes and both start between two items. Where the two blank
// runs before an item differ in length, both are skipped whole; otherwise
// it is sameIntegers() with any blank byte matching any other: the longest
// prefixes holding nothing but blanks and complete integers spelt alike,
// each ending after a blank or after the blanks skipped, and the number of
// integers in them. Reads only a[0, na) and b[0, nb).
SpeltRun sameSpellingsScalar(const char* a, std::size_t na, const char* b, std::size_t nb);

struct Kernels {
    std::size_t (*canonicalize)(const char* in, std::size_t n, char marker, StreamState& state,
                                char* out, std::uint64_t* keep);
    std::size_t (*firstDifference)(const char* a, const char* b, std::size_t n);
    std::uint64_t (*countOpenings)(const char* p, std::size_t n);
    SameRun (*sameIntegers)(const char* a, const char* b, std::size_t n);
    // Null on the paths without a vector loop for it: the twin would cost
    // more than the streams it spares.
    SpeltRun (*sameSpellings)(const char* a, std::size_t na, const char* b, std::size_t nb);
    // Null where the path has no loop of its own for it: the stretch is
    // counted after sameIntegers then.
    SameRun (*sameIntegersLines)(const char* a, const char* b, std::size_t n);
};

// The paths this program has, narrowest first, and those it goes without:
// below SSSE3 there is no byte shuffle to pack the kept bytes of a stream
// with, so SSE2 stays on the scalar twins.
inline constexpr cpu::Path kPaths[] = {cpu::Path::scalar, cpu::Path::ssse3, cpu::Path::avx2,
                                       cpu::Path::avx512};
inline constexpr cpu::Path kPathsLeftOut[] = {cpu::Path::sse2};

// The table of a path in kPaths that this CPU runs.
Kernels kernels(cpu::Path path);

// The path the shortcuts take once the files are worth a vector path; a
// test pins one to run every path through the same code.
extern cpu::PathChoice pathChoice;

}  // namespace check
