// SPDX-License-Identifier: MIT
// Names for the tests that run once per vector path.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "cpu/cpu.h"
#include "tests/harness/test_name.h"

namespace cpu {

inline void PrintTo(Path path, std::ostream* os) {
    *os << name(path);
}

// For INSTANTIATE_TEST_SUITE_P over paths.
inline std::string testName(const testing::TestParamInfo<Path>& info) {
    return blackbox::testName(name(info.param));
}

}  // namespace cpu
