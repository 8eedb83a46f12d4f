// SPDX-License-Identifier: MIT
#include "check/max_score.h"

#include <algorithm>
#include <cstring>

#include "check/int_scanner.h"

namespace check {
namespace {

// Argument 1 as a file, so that it is scanned by the same rules as the files.
class StringInput final : public platform::InputFile {
  public:
    explicit StringInput(std::string_view text) : text_(text) {}
    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        // Copies no more than is left; once the text is used up this returns 0, as at the end of a
        // file.
        std::size_t n = std::min(size, text_.size());
        std::memcpy(buffer, text_.data(), n);
        text_.remove_prefix(n);
        return static_cast<std::ptrdiff_t>(n);
    }

  private:
    std::string_view text_;
};

}  // namespace

std::optional<std::int32_t> parseMaxScore(std::string_view text) {
    StringInput input(text);
    IntScanner scanner(input, CtrlZ::ordinary, 256);
    Integer value;
    // Ten digits at most keep the magnitude at or below 9999999999, far inside 64 bits.
    if (scanner.next(value) != Scan::integer || value.truncated || value.digits.size() > 10)
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (char d : value.digits) magnitude = magnitude * 10 + (d - '0');
    // The negative side reaches one further: 2147483648 with a minus sign gives -2147483648,
    // without one the result is empty.
    if (magnitude > (value.negative ? 2147483648 : 2147483647)) return std::nullopt;
    return static_cast<std::int32_t>(value.negative ? -magnitude : magnitude);
}

}  // namespace check
