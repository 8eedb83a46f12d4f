#include "linematch/first_line.h"

#include <algorithm>
#include <cstring>

namespace linematch {

FirstLineReader::FirstLineReader(platform::InputFile& file)
    : file_(file),
      block_(std::make_unique_for_overwrite<char[]>(kBlockSize)),
      kernels_(line_bytes::kernels(line_bytes::pathChoice.active())) {}

FirstLineReader::Status FirstLineReader::nextRaw(std::string_view& piece) {
    if (final_ != Status::piece) return final_;
    std::ptrdiff_t got = file_.read(block_.get(), kBlockSize);
    if (got < 0) return final_ = Status::readError;
    if (got == 0) return final_ = Status::end;
    piece = {block_.get(), static_cast<std::size_t>(got)};
    return Status::piece;
}

std::string_view FirstLineReader::clean(std::string_view rest) {
    char* const begin = block_.get() + (rest.data() - block_.get());
    const line_bytes::Cleaned line = kernels_.clean(begin, rest.size());
    // On an end, the rest of this block and of the file are not the line.
    if (line.lineEnded) final_ = Status::end;
    return {begin, line.size};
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

// Pieces are compared clean. Two blocks fresh from the files are first
// compared raw, as far as both are equal and hold no LF, CR or 0x1A: on equal
// lines that is every block, read once instead of cleaned and compared.
// A raw piece is cleaned before any verdict rests on whether it is empty, so
// the outcome is the one of comparing clean pieces throughout.
Comparison compareFirstLines(platform::InputFile& output, platform::InputFile& answer) {
    using Status = FirstLineReader::Status;
    const auto plainPrefix = line_bytes::kernels(line_bytes::pathChoice.active()).plainPrefix;
    FirstLineReader outputLine(output), answerLine(answer);
    std::string_view out, ans;  // what is left of the current pieces, clean here
    for (;;) {
        bool outRaw = false, ansRaw = false;
        if (out.empty()) {
            auto status = outputLine.nextRaw(out);
            if (status == Status::readError) return Comparison::outputUnreadable;
            if (status == Status::end) {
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
                // Only a clean output byte is a position the answer lacks.
                if (outRaw) out = outputLine.clean(out);
                if (out.empty()) continue;  // the answer's status stays
                return status == Status::readError ? Comparison::answerUnreadable
                                                   : Comparison::different;
            }
            ansRaw = true;
        }
        if (outRaw && ansRaw) {
            const std::size_t same =
                plainPrefix(out.data(), ans.data(), std::min(out.size(), ans.size()));
            out.remove_prefix(same);
            ans.remove_prefix(same);
        }
        if (outRaw) out = outputLine.clean(out);
        if (ansRaw) ans = answerLine.clean(ans);
        std::size_t n = std::min(out.size(), ans.size());
        if (n != 0 && std::memcmp(out.data(), ans.data(), n) != 0) return Comparison::different;
        out.remove_prefix(n);
        ans.remove_prefix(n);
    }
}

}  // namespace linematch
