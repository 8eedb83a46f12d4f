// SPDX-License-Identifier: MIT
// The streaming first-line reader and comparison against the whole-string
// model, over many read sizes and with read faults, on every vector path;
// and each path's kernels against their plain twins on the same bytes.
//
// Input: flags, output fault offset, answer fault offset, read size, a 2-byte
// little-endian output length, the output, the answer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "linematch/first_line.h"
#include "linematch/kernels.h"
#include "linematch/testing/reference.h"
#include "platform/testing/memory_io.h"

namespace {

using linematch::Comparison;
using linematch::FirstLineReader;

enum Flag : std::uint8_t {
    kOutputFaults = 1,
    kAnswerFaults = 2,
    kSameBytes = 4,  // the answer is a copy of the output
};

std::unique_ptr<platform::InputFile> open(testio::MemoryIo& io, const std::string& name,
                                          const reference::File& file) {
    io.files[name] = file.bytes;
    if (file.failAt != std::string::npos) io.failAt[name] = file.failAt;
    return io.openRead(name);
}

void checkReader(const reference::File& file, const reference::Line& expected, std::size_t chunk) {
    testio::MemoryIo io;
    io.chunk = chunk;
    auto input = open(io, "f", file);
    FirstLineReader reader(*input);
    std::string line;
    std::string_view piece;
    FirstLineReader::Status status;
    while ((status = reader.next(piece)) == FirstLineReader::Status::piece) {
        FUZZ_REQUIRE(!piece.empty() && piece.size() <= FirstLineReader::kBlockSize);
        FUZZ_REQUIRE(piece.find('\r') == piece.npos && piece.find('\n') == piece.npos &&
                     piece.find('\x1a') == piece.npos);
        line += piece;
    }
    FUZZ_REQUIRE(reader.next(piece) == status);  // the end stays
    FUZZ_REQUIRE(line == expected.bytes);
    FUZZ_REQUIRE((status == FirstLineReader::Status::readError) ==
                 (expected.ending == reference::Ending::readError));
}

Comparison compare(const reference::File& output, const reference::File& answer,
                   std::size_t chunk) {
    testio::MemoryIo io;
    io.chunk = chunk;
    auto outputFile = open(io, "out", output);
    auto answerFile = open(io, "ans", answer);
    return linematch::compareFirstLines(*outputFile, *answerFile);
}

Comparison modelled(const reference::Line& output, const reference::Line& answer) {
    switch (reference::compare(output, answer)) {
        case reference::Verdict::same:
            return Comparison::same;
        case reference::Verdict::different:
            return Comparison::different;
        case reference::Verdict::outputUnreadable:
            return Comparison::outputUnreadable;
        case reference::Verdict::answerUnreadable:
            return Comparison::answerUnreadable;
    }
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    auto byte = [&rest]() -> std::uint8_t {
        if (rest.empty()) return 0;
        auto b = static_cast<std::uint8_t>(rest[0]);
        rest.remove_prefix(1);
        return b;
    };
    const std::uint8_t flags = byte(), outputFault = byte(), answerFault = byte();
    const std::size_t chunk = 1 + byte();
    std::size_t outputSize = byte();
    outputSize |= std::size_t(byte()) << 8;

    reference::File output, answer;
    output.bytes = rest.substr(0, outputSize);
    answer.bytes =
        flags & kSameBytes ? output.bytes : std::string(rest.substr(output.bytes.size()));
    if (flags & kOutputFaults) output.failAt = outputFault;
    if (flags & kAnswerFaults) answer.failAt = answerFault;

    // Every read is a seam for the reader, so small read sizes cut the line
    // the ways a full block would; the whole-block size is the unit tests' job.
    const std::size_t chunks[] = {1, chunk, 65536};
    const reference::Line outputLine = reference::firstLine(output);
    const reference::Line answerLine = reference::firstLine(answer);
    const Comparison expected = modelled(outputLine, answerLine);

    for (cpu::Path path : linematch::kPaths) {
        if (!cpu::supported(path)) continue;
        linematch::pathChoice.pin(path);
        const linematch::Kernels kernels = linematch::kernels(path);
        for (const std::string& bytes : {output.bytes, answer.bytes}) {
            std::string want = bytes, got = bytes;
            const linematch::Cleaned a = linematch::cleanScalar(want.data(), want.size());
            const linematch::Cleaned b = kernels.clean(got.data(), got.size());
            FUZZ_REQUIRE(a.size == b.size && a.lineEnded == b.lineEnded &&
                         want.compare(0, a.size, got, 0, b.size) == 0);
        }
        const std::size_t common = std::min(output.bytes.size(), answer.bytes.size());
        FUZZ_REQUIRE(
            kernels.plainPrefix(output.bytes.data(), answer.bytes.data(), common) ==
            linematch::plainPrefixScalar(output.bytes.data(), answer.bytes.data(), common));
        FUZZ_REQUIRE(
            kernels.watchedPrefix(output.bytes.data(), answer.bytes.data(), common) ==
            linematch::watchedPrefixScalar(output.bytes.data(), answer.bytes.data(), common));
        FUZZ_REQUIRE(kernels.samePrefix(output.bytes.data(), answer.bytes.data(), common) ==
                     linematch::samePrefixScalar(output.bytes.data(), answer.bytes.data(), common));

        for (std::size_t n : chunks) {
            checkReader(output, outputLine, n);
            checkReader(answer, answerLine, n);
        }
        for (std::size_t n : chunks) FUZZ_REQUIRE(compare(output, answer, n) == expected);

        // A file compared with itself is the same line, unless reading it fails.
        reference::File clean = output;
        clean.failAt = std::string::npos;
        FUZZ_REQUIRE(compare(clean, clean, chunk) == Comparison::same);
        FUZZ_REQUIRE(compare(output, output, chunk) ==
                     (outputLine.ending == reference::Ending::readError
                          ? Comparison::outputUnreadable
                          : Comparison::same));
    }
    linematch::pathChoice.unpin();
    return 0;
}
