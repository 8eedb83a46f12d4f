// SPDX-License-Identifier: MIT
#include "check/run.h"

#include <memory>
#include <optional>
#include <string_view>

#include "check/judge.h"
#include "check/max_score.h"
#include "check/verdicts.h"
#include "judgement/verdict_line.h"
#include "platform/exit_status.h"

namespace check {
namespace {

// The verdict line's score, right-aligned in two characters.
constexpr std::size_t kScoreWidth = 2;

// The verdict line on argument 1 and the two files.
std::string verdictLineFor(const std::vector<std::string>& args, platform::Io& io) {
    const std::optional<std::int32_t> maxScore = parseMaxScore(args[0]);
    if (!maxScore) return judgement::verdictLine(0, verdicts::kMaxScore, kScoreWidth);
    const judgement::Result result = judge({*maxScore, args[1], args[2], args[3]}, io);
    return judgement::verdictLine(result.score, result.message, kScoreWidth);
}

}  // namespace

int run(const std::vector<std::string>& args, platform::Io& io) {
    if (args.size() != 4)
        return io.writeStdout(std::string(verdicts::kUsage) + "\r\n") ? platform::kExitDelivered
                                                                      : platform::kExitFailure;

    // Created before anything is judged, so that every run past the argument
    // count leaves its own verdict there and nothing older.
    std::unique_ptr<platform::OutputFile> report = io.create("report");
    if (!report) return platform::kExitFailure;
    const std::string line = verdictLineFor(args, io);
    // Both steps run even when the write fails, so the file is closed.
    const bool written = report->write(line);
    const bool closed = report->close();
    return written && closed ? platform::kExitDelivered : platform::kExitFailure;
}

}  // namespace check
