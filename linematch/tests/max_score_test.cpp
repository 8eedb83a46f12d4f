// SPDX-License-Identifier: MIT
#include "linematch/max_score.h"

#include <gtest/gtest.h>

namespace {

struct Valid {
    std::string_view text;
    std::int32_t value;
};

TEST(ParseScore, AcceptsSpacesOneSignDecimalAndHexadecimal) {
    const Valid cases[] = {
        {"10", 10},
        {"0", 0},
        {"-0", 0},
        {"+7", 7},
        {"007", 7},
        {" 7", 7},
        {"   -3", -3},
        {"$7", 7},
        {"$A", 10},
        {"0xa", 10},
        {"x0A", 10},
        {"X0a", 10},
        {"0X1f", 31},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"000000000000000000002147483647", 2147483647},
        {"$7FFFFFFF", 2147483647},
        {"$80000000", -2147483647 - 1},
        {"$FFFFFFFF", -1},
        {"$00000000FFFFFFFF", -1},
        {"-$10", -16},
        {"-$FFFFFFFF", 1},
        {"-$80000000", -2147483647 - 1},  // negating the 32-bit value wraps
        {"+0x0", 0},
    };
    for (const Valid& c : cases) {
        SCOPED_TRACE(testing::Message() << "text [" << c.text << "]");
        std::optional<std::int32_t> got = linematch::parseMaxScore(c.text);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.value);
    }
}

TEST(ParseScore, RejectsAnythingElse) {
    const std::string_view cases[] = {
        "",
        " ",
        "   ",
        "5 ",
        "\t5",
        "1.5",
        "1e3",
        "2147483648",
        "-2147483649",
        "99999999999999999999",
        "$100000000",
        "0x100000000",
        "-",
        "+",
        "$",
        "x",
        "0x",
        "-$",
        "- 5",
        "+-5",
        "--5",
        "$-5",
        "0x-5",
        "5-",
        "$G",
        "0xfg",
        "12a",
        "00x5",
        "$$5",
        "0$5",
        std::string_view("5\0", 2),
    };
    for (std::string_view text : cases) {
        SCOPED_TRACE(testing::Message() << "text [" << text << "]");
        EXPECT_FALSE(linematch::parseMaxScore(text).has_value());
    }
}

}  // namespace
