// SPDX-License-Identifier: MIT
#include "platform/cp1251.h"

#include <gtest/gtest.h>

TEST(Cp1251, MapsUkrainianAndAsciiToSingleBytes) {
    EXPECT_EQ("OK - 10"_cp1251, "OK - 10");
    EXPECT_EQ("АЯая"_cp1251, "\xC0\xDF\xE0\xFF");
    EXPECT_EQ("ІіЇїЄєҐґЁё"_cp1251, "\xB2\xB3\xAF\xBF\xAA\xBA\xA5\xB4\xA8\xB8");
    // A Latin i stays byte 0x69 beside a Cyrillic one.
    EXPECT_EQ("вiд і"_cp1251, "\xE2\x69\xE4 \xB3");
}

TEST(Cp1251, KeepsEmbeddedControlBytes) {
    constexpr std::string_view text = "a\r\n\0b"_cp1251;
    EXPECT_EQ(text, std::string_view("a\r\n\0b", 5));
}
