// SPDX-License-Identifier: MIT
// Plain reimplementations for the fuzz targets to hold the real code
// against: written for clarity, not speed, and sharing no code with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace reference {

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Leading zeros removed, so that the length tells the size of the value.
inline std::string_view significant(std::string_view digits) {
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    return digits;
}

inline std::optional<std::int32_t> parseNumber(std::string_view text) {
    std::size_t blanks = text.find_first_not_of(' ');
    if (blanks == std::string_view::npos) return std::nullopt;
    text.remove_prefix(blanks);

    std::string_view hex;
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"})
        if (text.substr(0, prefix.size()) == prefix) {
            hex = text.substr(prefix.size());
            if (hex.empty()) return std::nullopt;
            for (char c : hex)
                if (!isHexDigit(c)) return std::nullopt;
            hex = significant(hex);
            if (hex.size() > 8) return std::nullopt;
            std::uint32_t value =
                static_cast<std::uint32_t>(std::stoul(std::string(hex), nullptr, 16));
            return static_cast<std::int32_t>(value);
        }

    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (!isDigit(c)) return std::nullopt;
    text = significant(text);
    if (text.size() > 10) return std::nullopt;
    long long value = std::stoll(std::string(text));
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// The reader's rules over a whole file held in a string.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes.substr(0, bytes.find('\x1a'))) {}

    bool failed = false;

    bool atEnd() const { return pos_ >= bytes_.size(); }
    char readChar() { return atEnd() ? '\0' : bytes_[pos_++]; }
    std::int32_t readInteger() {
        while (!atEnd() && static_cast<unsigned char>(bytes_[pos_]) <= 32) ++pos_;
        if (atEnd()) return 0;
        std::size_t start = pos_;
        while (!atEnd() && pos_ - start < 32 && static_cast<unsigned char>(bytes_[pos_]) > 32)
            ++pos_;
        std::optional<std::int32_t> value = parseNumber(bytes_.substr(start, pos_ - start));
        if (!value) failed = true;
        return value.value_or(0);
    }
    void skipLine() {
        std::size_t lf = bytes_.find('\n', pos_);
        pos_ = lf == std::string_view::npos ? bytes_.size() : lf + 1;
    }

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// What the whole judgement decides once the output file exists: the pass, a
// verdict with no square in it, or a verdict on square `k`.
struct Verdict {
    enum class Kind {
        pass,
        wrongFormat,
        trailingData,
        claimedImpossible,
        earlyEnd,
        indexOutOfRange,
        wrongSign,
        wrongMoves,
    };
    Kind kind;
    std::int64_t k = 0;
    bool jury = false;  // the jury's files are at fault: a judge error
};

using Grid = std::vector<std::vector<std::uint8_t>>;

// Replays the `count` move lines of square k from `reader` on `grid` and
// tests the quarters; the verdict on a fault, or none.
inline std::optional<Verdict> replay(Reader& reader, Grid& grid, std::int32_t n, std::int32_t count,
                                     std::int64_t k) {
    using Kind = Verdict::Kind;
    const int side = n > 0 ? 2 * n : 0;
    for (std::int32_t move = 0; move < count; ++move) {
        if (reader.atEnd()) return Verdict{Kind::earlyEnd, k};
        const char sign = reader.readChar();
        const std::int32_t index = reader.readInteger();
        reader.skipLine();
        if (reader.failed) return Verdict{Kind::wrongFormat};
        if (index < 1 || index > side) return Verdict{Kind::indexOutOfRange, k};
        if (sign != '+' && sign != '-') return Verdict{Kind::wrongSign, k};
        for (int i = 0; i < n; ++i) {
            if (sign == '+')
                std::swap(grid[index - 1][i], grid[index - 1][side - 1 - i]);
            else
                std::swap(grid[i][index - 1], grid[side - 1 - i][index - 1]);
        }
    }
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            if (grid[r][c] != grid[r / n * n][c / n * n]) return Verdict{Kind::wrongMoves, k};
    return std::nullopt;
}

// The judgement square by square, with the grid as nested vectors. Missing
// files are null.
inline Verdict judge(const std::string* input, const std::string& output,
                     const std::string* answer) {
    using Kind = Verdict::Kind;
    const Verdict format{Kind::wrongFormat};
    if (!input) return format;
    Reader in(*input), out(output);
    const std::int32_t squares = in.readInteger();
    if (in.failed || !answer) return format;
    Reader ans(*answer);
    for (std::int64_t k = 1; k <= squares; ++k) {
        if (in.atEnd() && out.atEnd() && ans.atEnd()) break;
        const std::int32_t n = in.readInteger();
        if (in.failed || n > 100) return format;
        const int side = n > 0 ? 2 * n : 0;
        Grid grid(side, Grid::value_type(side));
        for (auto& row : grid)
            for (auto& cell : row) {
                cell = static_cast<std::uint8_t>(in.readInteger());
                if (in.failed) return format;
            }
        const std::int32_t count = out.readInteger();
        out.skipLine();
        const std::int32_t answerValue = ans.readInteger();
        ans.skipLine();
        if (out.failed || ans.failed) return format;
        if (count == -1) {
            if (answerValue != -1) return {Kind::claimedImpossible, k};
            continue;
        }
        if (std::optional<Verdict> fault = replay(out, grid, n, count, k)) return *fault;
    }
    return {out.atEnd() ? Kind::pass : Kind::trailingData};
}

// The judgement when the answer is the jury's own output: per square its
// count and moves, under the contestant's rules, replayed on the square
// where the count is not -1. Every fault of the jury's files is a judge
// error with the format verdict.
inline Verdict judgeWithJuryOutput(const std::string& input, const std::string& output,
                                   const std::string& answer) {
    using Kind = Verdict::Kind;
    const Verdict jury{Kind::wrongFormat, 0, true};
    Reader in(input), out(output), ans(answer);
    const std::int32_t squares = in.readInteger();
    if (in.failed) return jury;
    for (std::int64_t k = 1; k <= squares; ++k) {
        if (in.atEnd() && out.atEnd() && ans.atEnd()) break;
        const std::int32_t n = in.readInteger();
        if (in.failed || n > 100) return jury;
        const int side = n > 0 ? 2 * n : 0;
        Grid grid(side, Grid::value_type(side));
        for (auto& row : grid)
            for (auto& cell : row) {
                cell = static_cast<std::uint8_t>(in.readInteger());
                if (in.failed) return jury;
            }
        const std::int32_t count = out.readInteger();
        out.skipLine();
        if (out.failed) return {Kind::wrongFormat};
        const std::int32_t juryCount = ans.readInteger();
        ans.skipLine();
        if (ans.failed) return jury;
        if (juryCount != -1) {
            Grid juryGrid = grid;
            if (replay(ans, juryGrid, n, juryCount, k)) return jury;
        }
        if (count == -1) {
            if (juryCount != -1) return {Kind::claimedImpossible, k};
            continue;
        }
        if (std::optional<Verdict> fault = replay(out, grid, n, count, k)) return *fault;
    }
    if (!ans.atEnd()) return jury;
    return {out.atEnd() ? Kind::pass : Kind::trailingData};
}

}  // namespace reference
