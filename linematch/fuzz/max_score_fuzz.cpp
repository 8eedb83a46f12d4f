// SPDX-License-Identifier: MIT
// Argument 1's conversion against the reference that checks the shape first
// and reads the digits whole; and its printed value reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "linematch/max_score.h"
#include "linematch/testing/reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<std::int32_t> got = linematch::parseMaxScore(text);
    FUZZ_REQUIRE(got == reference::parseMaxScore(text));
    if (got) {
        FUZZ_REQUIRE(linematch::parseMaxScore(std::to_string(*got)) == got);
        FUZZ_REQUIRE(linematch::parseMaxScore("   " + std::to_string(*got)) == got);
    }
    return 0;
}
