// Names for the tests that run once per vector path.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "cpu/cpu.h"

namespace cpu {

inline void PrintTo(Path path, std::ostream* os) {
    *os << name(path);
}

// The path's name as a test name takes it: letters and digits only.
inline std::string testName(const testing::TestParamInfo<Path>& info) {
    std::string out;
    for (char c : std::string(name(info.param)))
        if (std::isalnum(static_cast<unsigned char>(c))) out += c;
    return out;
}

}  // namespace cpu
