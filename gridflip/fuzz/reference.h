// Plain reimplementations for the fuzz targets to hold the real code
// against: written for clarity, not speed, and sharing no code with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

inline std::optional<std::int32_t> convertNumber(std::string_view text) {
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
        std::optional<std::int32_t> value = convertNumber(bytes_.substr(start, pos_ - start));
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

}  // namespace reference
