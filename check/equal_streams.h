// SPDX-License-Identifier: MIT
// Equal integers in any layout, skipped by comparing the files' canonical
// streams (see canonicalizeScalar) instead of integer by integer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "check/int_scanner.h"
#include "check/kernels.h"

namespace check {

class EqualStreams {
  public:
    EqualStreams();

    // Consumes the pairs of integers ahead in both scanners' current blocks
    // that are equal and returns their number. Stops before the first pair
    // the streams cannot settle (a difference, -0 against 0, an item that is
    // no integer, a number that reaches the end of its block), which is left
    // to IntScanner::next(). Costs about as much as it skips, plus at most
    // 64 bytes of each file when it skips nothing.
    std::uint64_t skip(const Kernels& kernels, IntScanner& output, IntScanner& answer);

  private:
    // One file's stream over its scanner's block, built a piece at a time.
    struct Side {
        std::unique_ptr<char[]> stream;
        std::unique_ptr<std::uint64_t[]> keep;
        const char* in = nullptr;
        std::size_t size = 0;    // bytes of the block taken
        std::size_t done = 0;    // of them, bytes in the stream so far
        std::size_t length = 0;  // bytes of the stream
        std::size_t opened = 0;  // 1 when the stream starts with an added ' '
        StreamState state;
        char marker;
        // Where each piece starts, in the block and in the stream.
        struct Piece {
            std::size_t done, length;
        };
        static constexpr std::size_t kMostPieces = 24;
        std::array<Piece, kMostPieces> pieces;
        std::size_t pieceCount = 0;

        explicit Side(char marker);
        void start(std::string_view window);
        bool extend(const Kernels& kernels);
        // The offset in the block of the byte that left stream byte `at`.
        std::size_t source(std::size_t at) const;
    };

    Side output_, answer_;
};

}  // namespace check
