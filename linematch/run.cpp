// SPDX-License-Identifier: MIT
#include "linematch/run.h"

#include <charconv>
#include <memory>
#include <optional>
#include <string_view>

#include "linematch/judge.h"
#include "linematch/max_score.h"
#include "linematch/verdicts.h"
#include "platform/exit_status.h"

namespace linematch {
namespace {

// The score as it stands, " - ", the message, CR LF.
std::string verdictLine(std::int32_t score, std::string_view message) {
    char digits[16];
    auto [end, ignored] = std::to_chars(digits, digits + sizeof digits, score);
    std::string line(digits, end);
    line.append(" - ").append(message).append("\r\n");
    return line;
}

// Steps past the creation of "report": the one verdict line.
std::string verdictLineFor(const std::vector<std::string>& args, platform::Io& io) {
    if (args.size() < 4) return verdictLine(0, verdicts::kNoAnswerPath);

    std::optional<std::int32_t> maxScore = parseMaxScore(args[0]);
    if (!maxScore) return verdictLine(0, verdicts::kBadScore);

    const judgement::Result result = judge({*maxScore, args[1], args[2], args[3]}, io);
    return verdictLine(result.score, result.message);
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
