// SPDX-License-Identifier: MIT
// The number conversion against the reference: the same value, or the same
// refusal, for every text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "gridflip/number.h"
#include "gridflip/testing/reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (gridflip::parseNumber(text) != reference::parseNumber(text)) std::abort();
    return 0;
}
