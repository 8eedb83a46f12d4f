// SPDX-License-Identifier: MIT
#include "gridflip/number.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using gridflip::parseNumber;

// One row of a table that pins down how parseNumber turns text into a 32-bit value or refuses it.
// The single test compares the whole optional, so a refusal has to come back empty; a default such
// as 0 would fail the row.
struct Case {
    // A std::string can hold a zero byte: the row for "1\0" gives the length 2, without which the
    // text would end after the 1.
    std::string text;
    std::optional<std::int32_t> value;  // empty: the conversion fails
};

TEST(ConvertNumber, Table) {
    // Decimal stops at the signed range, while hexadecimal fills all 32 bits: $FFFFFFFF is -1, and
    // $100000000 fails for needing a 33rd bit.
    const Case cases[] = {
        // decimal, signs, leading zeros
        {"0", 0},
        {"7", 7},
        {"+7", 7},
        {"-7", -7},
        {"-0", 0},
        {"000000000000000000000000000000012", 12},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"00002147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        // hexadecimal: every prefix, both cases of digit, two's complement
        {"$A", 10},
        {"xff", 255},
        {"X1f", 31},
        {"0x10", 16},
        {"0XaB", 171},
        {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"$7FFFFFFF", 2147483647},
        {"$000000000FFFFFFFF", -1},
        {"$100000000", std::nullopt},
        // no number at all
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"x", std::nullopt},
        {"-$1", std::nullopt},
        {"+0x1", std::nullopt},
        {"$G", std::nullopt},
        {"0x-1", std::nullopt},
        {"00x1", std::nullopt},
        {"1x", std::nullopt},
        {"12a", std::nullopt},
        {"1.0", std::nullopt},
        {"--1", std::nullopt},
        {"+-1", std::nullopt},
        {"\xff", std::nullopt},
        {std::string("1\0", 2), std::nullopt},
        // blanks: only byte 32, and only in front
        {"  5", 5},
        {" -5", -5},
        {" $A", 10},
        {"5 ", std::nullopt},
        {"   ", std::nullopt},
        {"\t5", std::nullopt},
        {"- 5", std::nullopt},
    };
    // The quotes make leading and trailing blanks visible in a failure.
    for (const Case& c : cases) EXPECT_EQ(parseNumber(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
