// Streaming reading and comparison of first lines, in constant memory.
//
// A first line is the bytes before the first LF or 0x1A (or the end of the
// file), with every CR left out; every other byte, NUL included, counts.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "linematch/line_bytes.h"
#include "platform/platform.h"

namespace linematch {

// Hands out a file's first line as a run of clean pieces, one block at a
// time; it never reads past the end of the line.
class FirstLineReader {
  public:
    static constexpr std::size_t kBlockSize = 1 << 16;

    enum class Status { piece, end, readError };

    explicit FirstLineReader(platform::InputFile& file);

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

  private:
    platform::InputFile& file_;
    std::unique_ptr<char[]> block_;
    line_bytes::Kernels kernels_;
    Status final_ = Status::piece;  // Piece while the line may go on
};

enum class Comparison { same, different, outputUnreadable, answerUnreadable };

// Compares the two first lines position by position and stops at the first
// difference, so a line that never ends costs no more than its common
// prefix. A read error decides only when it comes before any difference:
// at one position, the output's error counts before the answer's.
Comparison compareFirstLines(platform::InputFile& output, platform::InputFile& answer);

}  // namespace linematch
