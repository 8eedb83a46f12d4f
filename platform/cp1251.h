// SPDX-License-Identifier: MIT
// Turns a UTF-8 string literal into its Windows-1251 bytes at compile time, so
// the verdict texts stay readable in the source and cost nothing at run time.
//
//   constexpr std::string_view text = "Всі числа"_cp1251;
//
// A character Windows-1251 cannot hold is a compile error.
#pragma once

#include <cstddef>
#include <string_view>

namespace cp1251 {

template <std::size_t N>
struct Text {
    char bytes[N]{};  // N >= the converted length + 1; a trailing NUL stays
    std::size_t size = 0;

    consteval Text(const char (&utf8)[N]) {
        std::size_t i = 0;
        while (i + 1 < N) {
            unsigned char b = static_cast<unsigned char>(utf8[i]);
            char32_t cp;
            if (b < 0x80) {
                cp = b;
                i += 1;
            } else if ((b & 0xE0) == 0xC0) {
                cp = (char32_t(b & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
                i += 2;
            } else if ((b & 0xF0) == 0xE0) {
                cp = (char32_t(b & 0x0F) << 12) |
                     (char32_t(static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6) |
                     (static_cast<unsigned char>(utf8[i + 2]) & 0x3F);
                i += 3;
            } else {
                throw "4-byte UTF-8 sequences have no Windows-1251 byte";
            }
            bytes[size++] = static_cast<char>(encode(cp));
        }
    }

    static consteval unsigned char encode(char32_t cp) {
        if (cp < 0x80) return static_cast<unsigned char>(cp);
        if (cp >= 0x0410 && cp <= 0x044F) return static_cast<unsigned char>(cp - 0x0410 + 0xC0);
        switch (cp) {
            case 0x0401:
                return 0xA8;  // Ё
            case 0x0451:
                return 0xB8;  // ё
            case 0x0404:
                return 0xAA;  // Є
            case 0x0454:
                return 0xBA;  // є
            case 0x0406:
                return 0xB2;  // І
            case 0x0456:
                return 0xB3;  // і
            case 0x0407:
                return 0xAF;  // Ї
            case 0x0457:
                return 0xBF;  // ї
            case 0x0490:
                return 0xA5;  // Ґ
            case 0x0491:
                return 0xB4;  // ґ
            case 0x00A0:
                return 0xA0;  // no-break space
            case 0x2116:
                return 0xB9;  // №
            case 0x00AB:
                return 0xAB;  // «
            case 0x00BB:
                return 0xBB;  // »
            case 0x2013:
                return 0x96;  // en dash
            case 0x2014:
                return 0x97;  // em dash
        }
        throw "character has no Windows-1251 byte";
    }

    constexpr std::string_view view() const { return {bytes, size}; }
};

}  // namespace cp1251

template <cp1251::Text T>
consteval std::string_view operator""_cp1251() {
    return T.view();
}
