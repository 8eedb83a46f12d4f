// SPDX-License-Identifier: MIT
// What the Windows build's plain C++ tests share, which run under Wine with
// no test framework: a count of checks and the bytes of a file.
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace plain {

inline int passed = 0, failed = 0;

inline void expect(bool ok, const std::string& what) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAIL %s\n", what.c_str());
    }
}

inline std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The last line of a test program: the counts, and its exit status.
inline int summary() {
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

}  // namespace plain
