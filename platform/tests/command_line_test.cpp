// SPDX-License-Identifier: MIT
// The command-line splitter's table. Plain C++ with no test framework, so the
// same cases build and run on every platform (under Wine for Windows).
#include "platform/command_line.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* line;
    std::vector<std::string> words;
};

const Case cases[] = {
    {"", {}},
    {" \t ", {}},
    {"prog 10 in out ans", {"prog", "10", "in", "out", "ans"}},
    {"  prog\t\t10\r\nin  ", {"prog", "10", "in"}},
    {"\x01prog\x1f"
     "a",
     {"prog", "a"}},                                          // every byte 1..32 separates
    {"prog \"a b\" c", {"prog", "a b", "c"}},                 // quoted blanks stay
    {"prog x\"a b\"y", {"prog", "xa by"}},                    // quotes inside a word
    {"prog \"\" in", {"prog", "in"}},                         // an empty pair is no word
    {"prog \"\"\"\" in", {"prog", "in"}},                     // nor are several pairs
    {"prog a\"\"b", {"prog", "ab"}},                          // a pair inside a word adds nothing
    {"prog \" \"", {"prog", " "}},                            // a quoted blank is a word
    {"prog \"open to the end", {"prog", "open to the end"}},  // quote never closed
    {"prog a\\\"b c\"", {"prog", "a\\b c"}},                  // no escape character
    {"\"C:\\Program Files\\g.exe\" 5", {"C:\\Program Files\\g.exe", "5"}},
    {"prog \x80\xff", {"prog", "\x80\xff"}},  // bytes above 127 are text
};

std::string show(const std::vector<std::string>& words) {
    std::string s = "[";
    for (const auto& w : words) s += "<" + w + ">";
    return s + "]";
}

}  // namespace

int main() {
    int passed = 0, failed = 0;
    for (const Case& c : cases) {
        std::vector<std::string> got = platform::splitCommandLine(c.line);
        if (got == c.words) {
            ++passed;
        } else {
            ++failed;
            std::printf("FAIL %s: got %s, want %s\n", show({c.line}).c_str(), show(got).c_str(),
                        show(c.words).c_str());
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
