// SPDX-License-Identifier: MIT
#include "check/run.h"

#include <charconv>
#include <memory>
#include <optional>
#include <string_view>

#include "check/judge.h"
#include "check/max_score.h"
#include "check/verdicts.h"
#include "platform/exit_status.h"

namespace check {
namespace {

// Score right-aligned in two characters, " - ", the message, CR LF.
std::string verdictLine(std::int32_t score, std::string_view message) {
    char digits[16];
    auto [end, ignored] = std::to_chars(digits, digits + sizeof digits, score);
    std::string line(digits, end);
    if (line.size() < 2) line.insert(0, 1, ' ');
    line.append(" - ").append(message).append("\r\n");
    return line;
}

// The verdict line on argument 1 and the two files.
std::string verdictLineFor(const std::vector<std::string>& args, platform::Io& io) {
    const std::optional<std::int32_t> maxScore = parseMaxScore(args[0]);
    if (!maxScore) return verdictLine(0, verdicts::kMaxScore);
    const judgement::Result result = judge({*maxScore, args[1], args[2], args[3]}, io);
    return verdictLine(result.score, result.message);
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
