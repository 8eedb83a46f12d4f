// SPDX-License-Identifier: MIT
// An output and an answer held in memory and opened as the checker opens
// them, read in pieces of `chunk` bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/testing/memory_io.h"

namespace testio {

struct FilePair {
    FilePair(const std::string& outputBytes, const std::string& answerBytes, std::size_t chunk) {
        io.files["o"] = outputBytes;
        io.files["a"] = answerBytes;
        io.chunk = chunk;
        output = io.openRead("o");
        answer = io.openRead("a");
    }
    MemoryIo io;
    std::unique_ptr<platform::InputFile> output;
    std::unique_ptr<platform::InputFile> answer;
};

}  // namespace testio
