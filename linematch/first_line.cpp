// SPDX-License-Identifier: MIT
#include "linematch/first_line.h"

#include <algorithm>
#include <cstring>

namespace linematch {

namespace {

reading::FileTrail::Options trailOptions(bool positions) {
    reading::FileTrail::Options options;
    options.ctrlZEnds = false;  // the line's own end; the kernels find it
    options.positions = positions;
    // No lines counted: every spot lies on the first line. No NUL search
    // either: the reader and the comparison look at the bytes of the line
    // themselves, the shared ones once for both files.
    return options;
}

}  // namespace

FirstLineReader::FirstLineReader(platform::InputFile& file, bool positions)
    : trail_(reading::FileTrail::over(file, trailOptions(positions))), positions_(positions) {
    if (positions) scratch_ = std::make_unique_for_overwrite<char[]>(kBlockSize);
}

FirstLineReader::Status FirstLineReader::nextRaw(std::string_view& piece) {
    if (final_ != Status::piece) return final_;
    block_ = trail_.fill();
    if (block_.empty()) {
        lineEnd_ = trail_.size();
        return final_ = trail_.failed() ? Status::readError : Status::end;
    }
    piece = {block_.data(), block_.size()};
    return Status::piece;
}

std::string_view FirstLineReader::clean(std::string_view rest) {
    char* begin = block_.data() + (rest.data() - block_.data());
    if (positions_) {
        // The raw block stays as read, for the spots; the bytes before
        // `rest` were plain, so each is one character of the line.
        pieceStart_ = lineSoFar_ + static_cast<std::uint64_t>(rest.data() - block_.data());
        rest_ = rest;
        if (watchesNul())
            if (const void* nul = std::memchr(rest.data(), '\0', rest.size()))
                nulAt(static_cast<const char*>(nul));
        std::memcpy(scratch_.get(), rest.data(), rest.size());
        begin = scratch_.get();
    }
    const Cleaned line = kernels_.take(rest.size()).clean(begin, rest.size());
    lineSoFar_ = pieceStart_ + line.size;
    // On an end, the rest of this block and of the file are not the line.
    if (line.lineEnded) {
        final_ = Status::end;
        if (positions_) {
            std::size_t i = 0;
            while (!endsFirstLine(static_cast<unsigned char>(rest[i]))) ++i;
            lineEnd_ = trail_.offsetOf(rest.data() + i);
            if (rest[i] == '\n')
                trail_.firstLfAt(lineEnd_);
            else
                trail_.endMarkAt(lineEnd_);
            // An LF belongs to what the judgement read; a 0x1A ends the file.
            trail_.endAt(lineEnd_ + (rest[i] == '\n'));
        }
    }
    return {begin, line.size};
}

std::uint64_t FirstLineReader::characterOf(const char* clean) const {
    return pieceStart_ + static_cast<std::uint64_t>(clean - scratch_.get());
}

judgement::Spot FirstLineReader::spotOf(const char* clean) {
    if (!positions_) return {};
    // The raw byte of the clean one: as many bytes that are no CR before it.
    auto left = static_cast<std::size_t>(clean - scratch_.get());
    std::size_t i = 0;
    for (;; ++i)
        if (rest_[i] != '\r' && left-- == 0) break;
    return trail_.itemAt<FirstLineEnd>(trail_.offsetOf(rest_.data() + i));
}

judgement::Spot FirstLineReader::endSpot() {
    if (!positions_) return {};
    judgement::Spot spot = trail_.endSpot();
    spot.end = "end of the first line";
    spot.offset = lineEnd_;
    spot.line = 1;
    return spot;
}

FirstLineReader::Status FirstLineReader::next(std::string_view& piece) {
    for (;;) {
        std::string_view raw;
        const Status status = nextRaw(raw);
        if (status != Status::piece) return status;
        piece = clean(raw);
        if (!piece.empty()) return Status::piece;
    }
}

namespace {

// The comparison itself; on Different, `out` and `ans` start at the first
// difference (one of them empty: its line ended there). With `positions` the
// raw bytes compared are plain ones, each a character of the line.
Comparison compareLines(FirstLineReader& outputLine, FirstLineReader& answerLine,
                        std::string_view& out, std::string_view& ans, bool positions) {
    using Status = FirstLineReader::Status;
    cpu::LazyKernels<Kernels, kernels> plain(pathChoice);
    for (;;) {
        bool outRaw = false, ansRaw = false;
        if (out.empty()) {
            auto status = outputLine.nextRaw(out);
            if (status == Status::readError) return Comparison::outputUnreadable;
            if (status == Status::end) {
                out = {};
                if (!ans.empty()) return Comparison::different;
                status = answerLine.next(ans);
                if (status == Status::readError) return Comparison::answerUnreadable;
                return status == Status::end ? Comparison::same : Comparison::different;
            }
            outRaw = true;
        }
        if (ans.empty()) {
            auto status = answerLine.nextRaw(ans);
            if (status != Status::piece) {
                ans = {};
                // Only a clean output byte is a position the answer lacks.
                if (outRaw) out = outputLine.clean(out);
                if (out.empty()) continue;  // the answer's status stays
                return status == Status::readError ? Comparison::answerUnreadable
                                                   : Comparison::different;
            }
            ansRaw = true;
        }
        if (outRaw && ansRaw) {
            const std::size_t both = std::min(out.size(), ans.size());
            const Kernels& kernels = plain.take(both);
            const auto prefix = !positions ? kernels.samePrefix
                                : outputLine.watchesNul() || answerLine.watchesNul()
                                    ? kernels.watchedPrefix
                                    : kernels.plainPrefix;
            const std::size_t same = prefix(out.data(), ans.data(), both);
            out.remove_prefix(same);
            ans.remove_prefix(same);
        }
        if (outRaw) out = outputLine.clean(out);
        if (ansRaw) ans = answerLine.clean(ans);
        std::size_t n = std::min(out.size(), ans.size());
        if (n != 0 && std::memcmp(out.data(), ans.data(), n) != 0) {
            std::size_t at = 0;
            while (out[at] == ans[at]) ++at;
            out.remove_prefix(at);
            ans.remove_prefix(at);
            return Comparison::different;
        }
        out.remove_prefix(n);
        ans.remove_prefix(n);
    }
}

}  // namespace

// Pieces are compared clean. Two blocks fresh from the files are first
// compared raw, as far as both are equal and hold no LF or 0x1A (nor a CR
// where the characters are counted for the diagnosis, nor a NUL while it
// looks for the first): on equal lines that is every block, read once
// instead of cleaned and compared.
// A raw piece is cleaned before any verdict rests on whether it is empty, so
// the outcome is the one of comparing clean pieces throughout.
Comparison compareFirstLines(platform::InputFile& output, platform::InputFile& answer,
                             Difference* where) {
    FirstLineReader outputLine(output, where != nullptr), answerLine(answer, where != nullptr);
    std::string_view out, ans;  // what is left of the current pieces, clean here
    const Comparison comparison = compareLines(outputLine, answerLine, out, ans, where != nullptr);
    if (where == nullptr) return comparison;
    if (comparison == Comparison::different) {
        where->character = 1 + (out.empty() ? answerLine.characterOf(ans.data())
                                            : outputLine.characterOf(out.data()));
        where->output = out.empty() ? outputLine.endSpot() : outputLine.spotOf(out.data());
        where->answer = ans.empty() ? answerLine.endSpot() : answerLine.spotOf(ans.data());
    }
    where->outputFacts = outputLine.facts();
    where->answerFacts = answerLine.facts();
    return comparison;
}

}  // namespace linematch
