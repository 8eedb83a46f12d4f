// SPDX-License-Identifier: MIT
// The ways check skips pairs of integers without scanning and comparing each
// on its own, and when each is tried. This is how check reaches its speed:
//
// - Blocks of 64 KiB per file (IntScanner::kBlockSize), scanned in place.
// - Identical bytes: once per newly read block, sameIntegers() compares both
//   blocks 64 bytes at a time as bit masks (equal, digit, sign, blank),
//   counts the number starts with a popcount and stops after the last blank
//   before the first doubt. AVX-512 takes runs of 256 bytes at a time, each
//   byte's class from one byte permute, and looks for the blanks afterwards,
//   from the last run back to the first that holds some.
// - Blanks apart (sameSpellings, AVX2 and AVX-512): then, from where that
//   stopped, the same bytes but for the blanks, where blank runs of other
//   lengths are skipped in both files and any blank matches any other: one
//   a line against one line, CR LF against LF.
// - Other layouts (EqualStreams): each file's block on its own becomes a
//   canonical stream, every integer as one opening byte ('-', or ' ' for a
//   '+' or none), then its digits without leading zeros; other blanks
//   vanish, and any other byte, or a sign with no digit after it, becomes a
//   marker that differs between the two files. The streams are built 64
//   bytes at a time from the bit masks (AVX-512 packs the kept bytes with one
//   compress, AVX2 and SSSE3 with a byte shuffle per 8 from a table), in
//   pieces of 64 bytes growing to 4 KiB, and compared as they grow. At the
//   first difference or the end of a block, the items before the last
//   opening byte of the equal part are counted as equal pairs, and both
//   scanners move to that item's first byte. Where they settle few pairs at
//   a time, the streams pause (kFewPairs, kPausePairs).
// - Tokens spelt with the same bytes, pair by pair: compared in place as two
//   words with the positions held in registers.
// - The exact rules (IntScanner::next()) take the pair none of them settles:
//   -0 against 0, a sign without a digit after it, other bytes, a number
//   across the end of a block.
//
// Each shortcut stops before the first pair it cannot settle, so the verdict
// and the pair number are exactly those of the pair-by-pair walk. The
// kernels (kernels.h) start on the scalar twins and move to the widest path
// once the files are worth it, so a tiny test never looks the CPU up.
#pragma once

#include <cstdint>
#include <optional>

#include "check/equal_streams.h"
#include "check/int_scanner.h"
#include "check/kernels.h"
#include "cpu/cpu.h"

namespace check {

class Shortcuts {
  public:
    Shortcuts() = default;
    Shortcuts(const Shortcuts&) = delete;
    Shortcuts& operator=(const Shortcuts&) = delete;

    // Consumes the pairs ahead in both scanners that are certainly equal and
    // returns their number; the next pair is left to IntScanner::next().
    std::uint64_t skip(IntScanner& output, IntScanner& answer);

  private:
    // The streams skip fewer pairs than this at a time where nearly every
    // pair needs the exact rules (a value spelt otherwise every few pairs);
    // building them again at once would cost more than it saves ...
    static constexpr std::uint64_t kFewPairs = 8;
    // ... so the next this many pairs are left to the cheaper shortcuts.
    static constexpr unsigned kPausePairs = 16;

    cpu::LazyKernels<Kernels, kernels> kernels_{pathChoice};
    std::uint64_t blocksAtLastStretch_ = ~std::uint64_t{0};
    std::optional<EqualStreams> streams_;  // made once a vector path is chosen
    unsigned pause_ = 0;                   // pairs left before the streams are tried again
};

}  // namespace check
