// The byte kernels behind the fast comparison, each in one plain function
// with a choice of instruction set. Path::scalar is the twin that says what
// every kernel computes; the vector paths must give the same result on every
// input, which the unit tables and the fuzz targets hold them to.
#pragma once

#include <cstddef>
#include <cstdint>

#include "check/same_bytes.h"

namespace check::simd {

// Narrowest first. Every x86-64 has SSE2, which same_bytes.cpp already uses;
// below SSSE3 there is no byte shuffle to pack the kept bytes with.
enum class Path : unsigned char { scalar, ssse3, avx2, avx512 };
inline constexpr Path kPaths[] = {Path::scalar, Path::ssse3, Path::avx2, Path::avx512};

const char* name(Path path);
// Whether this CPU and its operating system can run `path`.
bool supported(Path path);
// The widest supported path, chosen once.
Path widest();

// Where the canonical stream stands between two calls on one file.
struct StreamState {
    bool inDigits = false;      // the last byte was a digit
    bool leadingZeros = false;  // ... and every digit of its run so far is a 0
};

// The canonical stream of a file, written for in[0, n), in[n] being the byte
// that follows (the stop byte at the end of the data). Each integer becomes
// one byte that opens it, '-' for a minus and ' ' otherwise (the blank or the
// plus before its digits), then its digits without the leading zeros; other
// blanks vanish. A byte that is neither blank, digit nor sign, and a sign
// with no digit after it, become `marker`. Two files with different markers
// therefore have equal streams only as far as both hold nothing but
// integers, and there exactly when their integers are equal, -0 against 0
// aside (which differ here).
//
// Writes the stream to `out` (room for n + 64 bytes) and returns its length;
// keep[i] gets one bit per byte of in[64 i, 64 i + 64), set for the bytes
// that left a byte in the stream. The state carries a digit run from one
// call to the next, so a file may be fed in pieces of whole 64-byte blocks.
std::size_t canonicalize(Path path, const char* in, std::size_t n, char marker, StreamState& state,
                         char* out, std::uint64_t* keep);

// The index of the first byte where a[0, n) and b[0, n) differ, n if none.
std::size_t firstDifference(Path path, const char* a, const char* b, std::size_t n);

// How many of p[0, n) open an integer in a canonical stream (' ' or '-').
std::uint64_t countOpenings(Path path, const char* p, std::size_t n);

// sameIntegers() of same_bytes.h, the scalar twin of this one. Reads only
// a[0, n) and b[0, n).
SameRun sameIntegers(Path path, const char* a, const char* b, std::size_t n);

}  // namespace check::simd
