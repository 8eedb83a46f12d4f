// SPDX-License-Identifier: MIT
// The judgement with the jury's output as the answer, as the judges' forms
// run it, on arbitrary files. The input is split at each "@@@" into the
// input, output and answer files.
//
// Properties: the verdict text and its class are those of the reference
// model, which replays the jury's moves under the contestant's rules and
// makes every fault of the jury's files a judge error; the same whether the
// files come one byte per read or in blocks; and an answer that is the
// output itself is never the contestant's wrong answer.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "gridflip/judge.h"
#include "gridflip/testing/expected.h"
#include "gridflip/testing/reference.h"
#include "platform/testing/memory_io.h"

namespace {

void require(bool property) {
    if (!property) std::abort();
}

judgement::Result judgeWith(const std::string& input, const std::string& output,
                            const std::string& answer, std::size_t chunk) {
    testio::MemoryIo io;
    io.chunk = chunk;
    io.files["in"] = input;
    io.files["out"] = output;
    io.files["ans"] = answer;
    return gridflip::judge({1, "in", "out", "ans", judgement::AnswerForm::juryOutput}, io);
}

judgement::Kind classOf(const reference::Verdict& verdict) {
    using Kind = reference::Verdict::Kind;
    switch (verdict.kind) {
        case Kind::pass:
            return judgement::Kind::accepted;
        case Kind::claimedImpossible:
        case Kind::wrongMoves:
            return judgement::Kind::wrongAnswer;
        case Kind::wrongFormat:
            return verdict.jury ? judgement::Kind::judgeError : judgement::Kind::presentationError;
        case Kind::trailingData:
        case Kind::earlyEnd:
        case Kind::indexOutOfRange:
        case Kind::wrongSign:
            return judgement::Kind::presentationError;
    }
    std::abort();
}

void expectModel(const std::string& input, const std::string& output, const std::string& answer) {
    const judgement::Result blocks = judgeWith(input, output, answer, 1 << 16);
    const reference::Verdict verdict = reference::judgeWithJuryOutput(input, output, answer);
    const std::string line =
        (blocks.kind == judgement::Kind::accepted ? " 1 - " : " 0 - ") + blocks.message + "\r\n";
    require(line == expected::verdictLine(verdict, " 1"));
    require(blocks.kind == classOf(verdict));
    const judgement::Result bytes = judgeWith(input, output, answer, 1);
    require(bytes.kind == blocks.kind && bytes.message == blocks.message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> files;
    for (;;) {
        std::size_t mark = text.find("@@@");
        files.emplace_back(text.substr(0, mark));
        if (mark == std::string_view::npos || files.size() == 3) break;
        text.remove_prefix(mark + 3);
    }
    files.resize(3);
    expectModel(files[0], files[1], files[2]);
    expectModel(files[0], files[1], files[1]);
    require(judgeWith(files[0], files[1], files[1], 1 << 16).kind != judgement::Kind::wrongAnswer);
    return 0;
}
