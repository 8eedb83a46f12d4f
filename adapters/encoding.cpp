// SPDX-License-Identifier: MIT
#include "adapters/encoding.h"

#include <cstdint>

namespace adapters {
namespace {

// The characters of bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr char16_t kHighHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// Writes one code point as one to three UTF-8 bytes. There is no four-byte form, so `cp` must not
// exceed 0xFFFF, which the table's 16-bit entries and the range up to U+044F keep to. U+0416
// becomes D0 96.
void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string utf8FromCp1251(std::string_view text) {
    std::string out;
    // Two bytes a character covers ASCII and the Cyrillic letters; three-byte characters such as
    // U+20AC can still make the string grow.
    out.reserve(text.size() * 2);
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        // ASCII passes unchanged, and the upper range is computed: 0xC6 is 0x0410 + 6, U+0416.
        // What is left is 0x80..0xBF, so the table index stays within 0..63.
        if (b < 0x80)
            out += c;
        else if (b >= 0xC0)
            append(out, char32_t{0x0410} + (b - 0xC0));
        else
            append(out, kHighHalf[b - 0x80]);
    }
    return out;
}

}  // namespace adapters
