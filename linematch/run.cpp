// SPDX-License-Identifier: MIT
#include "linematch/run.h"

#include <memory>
#include <optional>
#include <string_view>

#include "judgement/verdict_line.h"
#include "linematch/judge.h"
#include "linematch/max_score.h"
#include "linematch/verdicts.h"
#include "platform/exit_status.h"

namespace linematch {
namespace {

// The verdict line's score as it stands, in as many characters as it takes.
constexpr std::size_t kScoreWidth = 0;

// Steps past the creation of "report": the one verdict line.
std::string verdictLineFor(const std::vector<std::string>& args, platform::Io& io) {
    if (args.size() < 4) return judgement::verdictLine(0, verdicts::kNoAnswerPath, kScoreWidth);

    std::optional<std::int32_t> maxScore = parseMaxScore(args[0]);
    if (!maxScore) return judgement::verdictLine(0, verdicts::kBadScore, kScoreWidth);

    const judgement::Result result = judge({*maxScore, args[1], args[2], args[3]}, io);
    return judgement::verdictLine(result.score, result.message, kScoreWidth);
}

}  // namespace

int run(const std::vector<std::string>& args, platform::Io& io) {
    std::unique_ptr<platform::OutputFile> report = io.create("report");
    if (!report) return platform::kExitFailure;
    std::string line = verdictLineFor(args, io);
    // Both steps run even when the write fails, so the file is closed.
    const bool written = report->write(line);
    const bool closed = report->close();
    return written && closed ? platform::kExitDelivered : platform::kExitFailure;
}

}  // namespace linematch
