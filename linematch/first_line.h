// SPDX-License-Identifier: MIT
// Streaming reading and comparison of first lines, in constant memory.
//
// A first line is the bytes before the first LF or 0x1A (or the end of the
// file), with every CR left out; every other byte, NUL included, counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "linematch/kernels.h"
#include "platform/platform.h"
#include "reading/file_trail.h"

namespace linematch {

// The bytes that end a first line (the kernels find them a vector at a time).
inline bool endsFirstLine(unsigned char c) {
    return c == '\n' || c == 0x1A;
}

// Where the diagnosis's item ends: from the first difference to the end of
// the first line, CRs included (judgement::FileTrail::itemAt).
struct FirstLineEnd {
    static constexpr bool kLine = false;
    bool stops(unsigned char c) const { return endsFirstLine(c); }
};

// Hands out a file's first line as a run of clean pieces, one block at a
// time; it never reads past the end of the line.
class FirstLineReader {
  public:
    static constexpr std::size_t kBlockSize = reading::FileTrail::kBlockSize;

    enum class Status { piece, end, readError };

    // `positions`: keep the raw bytes and counts the jury's spots need.
    explicit FirstLineReader(platform::InputFile& file, bool positions = false);

    // On Piece, `piece` holds the next bytes of the line (never empty, valid
    // until the next call). End and ReadError stay once reached.
    Status next(std::string_view& piece);

    // The same in two steps. nextRaw: on Piece, `piece` holds the next block
    // as read, its line end and CRs not yet handled (never empty). clean: the
    // line's bytes among `rest`, the part of that block not yet used (a
    // suffix of it), squeezed in place; it notes the end of the line when
    // `rest` holds it. Every raw block goes through clean before the next
    // nextRaw.
    Status nextRaw(std::string_view& piece);
    std::string_view clean(std::string_view rest);

    // With `positions`, for a byte of the current clean piece: its place in
    // the clean line (0-based), and the spot of the raw byte it came from;
    // and the end of the line once next() has said End.
    std::uint64_t characterOf(const char* clean) const;
    judgement::Spot spotOf(const char* clean);
    judgement::Spot endSpot();
    judgement::FileFacts facts() { return trail_.facts(); }
    // With `positions` and no NUL seen yet: clean() searches its bytes for
    // one, so a comparison must pass none raw.
    bool watchesNul() const { return positions_ && !trail_.nulFound(); }

  private:
    void nulAt(const char* raw) { trail_.nulAt(trail_.offsetOf(raw)); }

    reading::FileTrail trail_;
    bool positions_;
    std::span<char> block_;            // the raw block last read
    std::unique_ptr<char[]> scratch_;  // with `positions`: the clean piece, the raw block kept
    std::string_view rest_;            // the raw bytes the clean piece came from
    std::uint64_t pieceStart_ = 0;     // the clean piece's place in the line
    std::uint64_t lineSoFar_ = 0;      // characters of the line before the raw block
    std::uint64_t lineEnd_ = 0;        // the offset of the byte that ended the line
    cpu::LazyKernels<Kernels, kernels> kernels_{pathChoice};
    Status final_ = Status::piece;  // Piece while the line may go on
};

// Where the first lines first differ, for the jury.
struct Difference {
    std::uint64_t character = 0;  // 1-based, in the line with its CRs left out
    judgement::Spot output, answer;
    judgement::FileFacts outputFacts, answerFacts;
};

enum class Comparison { same, different, outputUnreadable, answerUnreadable };

// Compares the two first lines position by position and stops at the first
// difference, so a line that never ends costs no more than its common
// prefix. A read error decides only when it comes before any difference:
// at one position, the output's error counts before the answer's.
// With `where`, says also where the lines differ.
Comparison compareFirstLines(platform::InputFile& output, platform::InputFile& answer,
                             Difference* where = nullptr);

}  // namespace linematch
