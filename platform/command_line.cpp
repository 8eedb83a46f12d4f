// SPDX-License-Identifier: MIT
#include "platform/command_line.h"

namespace platform {
namespace {

bool separates(char c) {
    auto b = static_cast<unsigned char>(c);
    return b >= 1 && b <= 32;
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (separates(line[i])) {
            ++i;
            continue;
        }
        std::string word;
        bool quoted = false;
        for (; i < line.size() && (quoted || !separates(line[i])); ++i) {
            if (line[i] == '"')
                quoted = !quoted;
            else
                word += line[i];
        }
        if (!word.empty()) words.push_back(std::move(word));
    }
    return words;
}

}  // namespace platform
