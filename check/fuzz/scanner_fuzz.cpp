// SPDX-License-Identifier: MIT
// IntScanner on fuzzed bytes against the reference reader, item by item.
// Framing: byte 0 picks the read size and the block size, byte 1 where a
// read fails (255: never), byte 2 bit 0 turns the Ctrl-Z rule off; the rest
// is the file.
#include <cstdio>
#include <string>

#include "check/int_scanner.h"
#include "check/testing/reference.h"
#include "platform/testing/memory_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    static const std::size_t kChunks[] = {1, 2, 3, 7, 16, 65536};
    static const std::size_t kBlocks[] = {1, 5, 16, 64, 256, check::IntScanner::kBlockSize};
    std::size_t chunk = kChunks[data[0] % 6], blockSize = kBlocks[(data[0] / 6) % 6];
    bool ctrlZEnds = !(data[2] & 1);
    std::string bytes(reinterpret_cast<const char*>(data + 3), size - 3);
    std::size_t failAt = data[1] == 255 ? std::string::npos : bytes.size() * data[1] / 254;

    testio::MemoryIo io;
    io.files["f"] = bytes;
    io.chunk = chunk;
    if (failAt != std::string::npos) io.failAt["f"] = failAt;
    auto file = io.openRead("f");
    check::IntScanner scanner(*file, ctrlZEnds ? check::CtrlZ::endsInput : check::CtrlZ::ordinary,
                              blockSize);
    reference::Reader expected(bytes, failAt, ctrlZEnds);

    for (;;) {
        reference::Item want = expected.next();
        check::Integer value;
        check::Scan got = scanner.next(value);
        switch (want.kind) {
            case reference::Kind::end:
                require(got == check::Scan::end, "end");
                return 0;
            case reference::Kind::notInteger:
                require(got == check::Scan::notInteger, "not an integer");
                return 0;
            case reference::Kind::readError:
                // A long number ends in a read error only when its rest is read.
                if (got == check::Scan::integer && value.truncated) {
                    int digit;
                    while ((digit = scanner.nextDigit()) >= 0) {
                    }
                    require(digit == check::IntScanner::kReadError, "read error inside a number");
                } else {
                    require(got == check::Scan::readError, "read error");
                }
                return 0;
            case reference::Kind::integer:
                break;
        }
        require(got == check::Scan::integer, "an integer");
        require(value.negative == want.negative, "the sign");
        std::string digits(value.digits);
        require(value.truncated || digits.size() <= want.digits.size(), "held digits");
        while (value.truncated) {
            int digit = scanner.nextDigit();
            require(digit != check::IntScanner::kReadError,
                    "no read error where the reference has none");
            if (digit == check::IntScanner::kNoDigit) break;
            digits += static_cast<char>(digit);
        }
        require(digits == want.digits, "the digits");
    }
}
