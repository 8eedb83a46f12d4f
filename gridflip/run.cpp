// SPDX-License-Identifier: MIT
#include "gridflip/run.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "gridflip/judge.h"
#include "gridflip/number.h"
#include "gridflip/verdicts.h"
#include "judgement/verdict_line.h"
#include "platform/exit_status.h"

namespace gridflip {
namespace {

// The verdict line's score, right-aligned in two characters.
constexpr std::size_t kScoreWidth = 2;

// Filled from the last digit back, four bits a step, so the width stays eight with leading zeros:
// 0x1A2B gives 00001A2B.
std::string hex8(std::uint32_t value) {
    std::string digits(8, '0');
    for (int i = 7; i >= 0; --i, value >>= 4) digits[i] = "0123456789ABCDEF"[value & 15];
    return digits;
}

// `status` stands only when the write succeeds; a failed one turns any outcome into kExitFailure.
int write(platform::Io& io, const std::string& text, int status) {
    return io.writeStdout(text) ? status : platform::kExitFailure;
}

std::string conversionReport(const std::string& argument, platform::Io& io) {
    const verdicts::ConversionReport& text = verdicts::kConversion;
    // The report gives the place of parseNumber in the program's image, so this takes the
    // function's address, not a call's result.
    const void* failingCode = reinterpret_cast<const void*>(&parseNumber);
    std::string report(text.beforeName);
    report.append(io.programName()).append(text.beforeOffset);
    report.append(hex8(io.imageOffset(failingCode))).append(text.beforeArgument);
    report.append(argument).append(text.afterArgument).append("\r\n");
    return report;
}

}  // namespace

int run(const std::vector<std::string>& args, platform::Io& io) {
    // Past this check args[0] to args[3] exist.
    if (args.size() != 4)
        return write(io, std::string(verdicts::kUsage) + "\r\n", platform::kExitDelivered);

    const std::optional<std::int32_t> maxScore = parseMaxScore(args[0]);
    // Tests whether a number was there, not its value: a maximum score of 0 goes on to the
    // judgement.
    if (!maxScore) return write(io, conversionReport(args[0], io), platform::kExitFailure);

    const judgement::Result result = judge({*maxScore, args[1], args[2], args[3]}, io);
    // The exit status doesn't depend on the verdict: a rejected output is delivered like an
    // accepted one.
    return write(io, judgement::verdictLine(result.score, result.message, kScoreWidth),
                 platform::kExitDelivered);
}

}  // namespace gridflip
