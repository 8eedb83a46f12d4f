// SPDX-License-Identifier: MIT
// The whole run on arbitrary arguments and files. The input is split at each
// "@@@": argument 1, then the input, output and answer files; a file missing
// from the input does not exist. An input that begins with "#" drops the last
// argument (the usage path).
//
// Properties: exit status 0 with exactly the verdict line of the reference
// model (or the usage text), or status 1 with the conversion report exactly
// when argument 1 is no number;
// the same bytes whether the files come one byte per read or in blocks; and
// status 1 whenever standard output cannot be written.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "gridflip/run.h"
#include "gridflip/testing/expected.h"
#include "gridflip/testing/reference.h"
#include "platform/testing/memory_io.h"

namespace {

void require(bool property) {
    if (!property) std::abort();
}

struct Outcome {
    std::string out;
    int status;
};

Outcome runWith(const std::vector<std::string>& args, const std::vector<std::string>& files,
                std::size_t chunk, bool failStdout) {
    testio::MemoryIo io;
    io.chunk = chunk;
    io.failStdout = failStdout;
    io.name = "gridflip";
    static const char* names[] = {"in", "out", "ans"};
    for (std::size_t i = 0; i < files.size() && i < 3; ++i) io.files[names[i]] = files[i];
    int status = gridflip::run(args, io);
    return {io.out, status};
}

// The line the reference model says the run must write.
std::string expectedLine(std::int32_t maxScore, const std::vector<std::string>& files) {
    if (files.size() < 2) return expected::missing;
    const reference::Verdict verdict =
        reference::judge(&files[0], files[1], files.size() > 2 ? &files[2] : nullptr);
    std::string field = std::to_string(maxScore);
    return expected::verdictLine(verdict, field.size() < 2 ? " " + field : field);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    bool usage = !text.empty() && text.front() == '#';
    std::vector<std::string> pieces;
    for (;;) {
        std::size_t mark = text.find("@@@");
        pieces.emplace_back(text.substr(0, mark));
        if (mark == std::string_view::npos || pieces.size() == 4) break;
        text.remove_prefix(mark + 3);
    }
    std::vector<std::string> args = {pieces[0], "in", "out", "ans"};
    if (usage) args.pop_back();
    std::vector<std::string> files(pieces.begin() + 1, pieces.end());

    Outcome blocks = runWith(args, files, 1 << 16, false);
    if (blocks.status == 1) {
        require(!usage && !reference::parseNumber(pieces[0]));
        require(blocks.out == "Exception ConversionError in module gridflip at 1234ABCD.\n'" +
                                  pieces[0] + "' is not a valid integer value.\r\n");
    } else {
        require(blocks.status == 0);
        if (usage) {
            require(blocks.out == expected::usage);
        } else {
            std::optional<std::int32_t> score = reference::parseNumber(pieces[0]);
            require(score.has_value());
            require(blocks.out == expectedLine(*score, files));
        }
    }

    Outcome bytes = runWith(args, files, 1, false);
    require(bytes.out == blocks.out && bytes.status == blocks.status);
    require(runWith(args, files, 1 << 16, true).status == 1);
    return 0;
}
