// SPDX-License-Identifier: MIT
// Names of parameterised cases: GoogleTest takes letters, digits and '_'.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace blackbox {

// `text` with every byte but a letter or digit made '_'.
inline std::string testName(std::string_view text) {
    std::string name;
    for (char ch : text) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

// For INSTANTIATE_TEST_SUITE_P over a table whose rows have a `name`.
struct RowName {
    template <class Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const {
        return testName(info.param.name);
    }
};

}  // namespace blackbox
