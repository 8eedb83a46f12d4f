// SPDX-License-Identifier: MIT
// The whole run in-process: argument 1 and the two files come from the input,
// faults are switched on by its first byte, and the report is held against
// the reference model.
//
// Input: flags, output fault offset, answer fault offset, argument 1 up to a
// NUL, a 2-byte little-endian output length, the output, the answer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "linematch/run.h"
#include "linematch/testing/reference.h"
#include "linematch/verdicts.h"
#include "platform/testing/memory_io.h"

namespace {

enum Flag : std::uint8_t {
    kOutputFaults = 1,  // reading the output fails at its fault offset
    kAnswerFaults = 2,  // reading the answer fails at its fault offset
    kWritesFail = 4,    // "report" is created but writing it fails
    kNoReport = 8,      // "report" cannot be created
    kThreeArguments = 16,
    kNoOutput = 32,
    kNoAnswer = 64,
    kSameFile = 128,  // the output's path is given as the answer too
};

struct Case {
    std::uint8_t flags = 0;
    std::string score;
    reference::File output, answer;
};

Case parse(const std::uint8_t* data, std::size_t size) {
    Case c;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    auto take = [&rest](std::size_t n) {
        std::string_view head = rest.substr(0, n);
        rest.remove_prefix(head.size());
        return head;
    };
    std::string_view head = take(3);
    c.flags = head.size() > 0 ? static_cast<std::uint8_t>(head[0]) : 0;
    if (c.flags & kOutputFaults) c.output.failAt = head.size() > 1 ? std::uint8_t(head[1]) : 0;
    if (c.flags & kAnswerFaults) c.answer.failAt = head.size() > 2 ? std::uint8_t(head[2]) : 0;
    c.score = take(rest.find('\0'));
    take(1);
    std::string_view length = take(2);
    std::size_t outputSize = 0;
    for (std::size_t i = 0; i < length.size(); ++i)
        outputSize |= std::size_t(std::uint8_t(length[i])) << (8 * i);
    c.output.bytes = take(outputSize);
    c.answer.bytes = rest;
    return c;
}

std::string line(std::int32_t score, std::string_view message) {
    return std::to_string(score) + " - " + std::string(message) + "\r\n";
}

// The report linematch must write for the case, from the reference model alone.
std::string expectedReport(const Case& c) {
    namespace v = linematch::verdicts;
    if (c.flags & kThreeArguments) return line(0, v::kNoAnswerPath);
    std::optional<std::int32_t> score = reference::parseMaxScore(c.score);
    if (!score) return line(0, v::kBadScore);
    if (c.flags & kNoOutput) return line(0, v::kNoOutput);
    if ((c.flags & kNoAnswer) && !(c.flags & kSameFile)) return line(0, v::kNoAnswer);
    const reference::File& answer = c.flags & kSameFile ? c.output : c.answer;
    switch (reference::compare(reference::firstLine(c.output), reference::firstLine(answer))) {
        case reference::Verdict::same:
            return line(*score, v::kMatch);
        case reference::Verdict::different:
            return line(0, v::kDiffer);
        case reference::Verdict::outputUnreadable:
            return line(0, v::kNoOutput);
        case reference::Verdict::answerUnreadable:
            return line(0, v::kNoAnswer);
    }
    __builtin_trap();
}

struct Outcome {
    int status;
    bool hasReport;
    std::string report;
    int opened;
};

Outcome runCase(const Case& c, std::size_t chunk) {
    testio::MemoryIo io;
    io.chunk = chunk;
    if (!(c.flags & kNoOutput)) io.files["out"] = c.output.bytes;
    if (!(c.flags & kNoAnswer)) io.files["ans"] = c.answer.bytes;
    if (c.output.failAt != std::string::npos) io.failAt["out"] = c.output.failAt;
    if (c.answer.failAt != std::string::npos) io.failAt["ans"] = c.answer.failAt;
    if (c.flags & kNoReport) io.unwritable.insert("report");
    io.failWrites = c.flags & kWritesFail;
    std::vector<std::string> args = {c.score, "in", "out", c.flags & kSameFile ? "out" : "ans"};
    if (c.flags & kThreeArguments) args.pop_back();
    int status = linematch::run(args, io);
    auto report = io.files.find("report");
    FUZZ_REQUIRE(io.out.empty());
    return {status, report != io.files.end(),
            report != io.files.end() ? report->second : std::string(), io.opened};
}

bool oneLine(const std::string& report) {
    return report.size() >= 2 && report.find('\n') == report.size() - 1 &&
           report.find('\r') == report.size() - 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Case c = parse(data, size);
    const Outcome bytewise = runCase(c, 1), blockwise = runCase(c, 65536);
    FUZZ_REQUIRE(bytewise.status == blockwise.status);
    FUZZ_REQUIRE(bytewise.report == blockwise.report);
    FUZZ_REQUIRE(bytewise.opened == blockwise.opened && blockwise.opened <= 2);

    if (c.flags & kNoReport) {
        FUZZ_REQUIRE(blockwise.status == 1 && !blockwise.hasReport && blockwise.opened == 0);
    } else if (c.flags & kWritesFail) {
        FUZZ_REQUIRE(blockwise.status == 1 && blockwise.report.empty());
    } else {
        FUZZ_REQUIRE(blockwise.status == 0);
        FUZZ_REQUIRE(oneLine(blockwise.report));
        FUZZ_REQUIRE(blockwise.report == expectedReport(c));
    }

    // The same readable file as output and answer always passes.
    Case same = c;
    same.flags = kSameFile;
    same.output.failAt = std::string::npos;
    const Outcome twice = runCase(same, 65536);
    std::optional<std::int32_t> score = reference::parseMaxScore(c.score);
    FUZZ_REQUIRE(twice.status == 0);
    FUZZ_REQUIRE(twice.report == (score ? line(*score, linematch::verdicts::kMatch)
                                        : line(0, linematch::verdicts::kBadScore)));
    return 0;
}
