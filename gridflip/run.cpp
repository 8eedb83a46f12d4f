// SPDX-License-Identifier: MIT
#include "gridflip/run.h"

#include <cstdint>
#include <new>
#include <optional>
#include <string_view>

#include "gridflip/judge.h"
#include "gridflip/number.h"
#include "gridflip/verdicts.h"
#include "platform/exit_status.h"

namespace gridflip {
namespace {

// Score right-aligned in two characters, " - ", the message, CR LF.
std::string verdictLine(std::int32_t score, std::string_view message) {
    std::string line = std::to_string(score);
    // A one-character score gets one blank, so 5 becomes " 5"; 12 and 100 already fill the field
    // and stay as they are.
    if (line.size() < 2) line.insert(0, 1, ' ');
    line.append(" - ").append(message).append("\r\n");
    return line;
}

std::string hex8(std::uint32_t value) {
    std::string digits(8, '0');
    // Each round writes the low four bits and shifts them out, going from the last place to the
    // first, so 0x1A2B gives "00001A2B".
    for (int i = 7; i >= 0; --i, value >>= 4) digits[i] = "0123456789ABCDEF"[value & 15];
    return digits;
}

// `status` is returned only when the write succeeds; a failed write replaces it.
int write(platform::Io& io, const std::string& text, int status) {
    return io.writeStdout(text) ? status : platform::kExitFailure;
}

std::string conversionReport(const std::string& argument, platform::Io& io) {
    const verdicts::ConversionReport& text = verdicts::kConversion;
    // The reported offset comes from the address of parseNumber itself, so it varies with the
    // build and not with the argument.
    const void* failingCode = reinterpret_cast<const void*>(&parseNumber);
    std::string report(text.beforeName);
    report.append(io.programName()).append(text.beforeOffset);
    report.append(hex8(io.imageOffset(failingCode))).append(text.beforeArgument);
    report.append(argument).append(text.afterArgument).append("\r\n");
    return report;
}

}  // namespace

int run(const std::vector<std::string>& args, platform::Io& io) {
    if (args.size() != 4)
        return write(io, std::string(verdicts::kUsage) + "\r\n", platform::kExitDelivered);

    const std::optional<std::int32_t> maxScore = parseMaxScore(args[0]);
    // Leaves before judge() is called, so a bad score is reported even if the named files do not
    // exist.
    if (!maxScore) return write(io, conversionReport(args[0], io), platform::kExitFailure);

    judgement::Result result;
    try {
        result = judge({*maxScore, args[1], args[2], args[3]}, io);
    } catch (const std::bad_alloc&) {
        return platform::kExitFailure;  // the machine's fault, not the contestant's: no verdict
    } catch (const platform::MachineFault&) {
        return platform::kExitFailure;  // likewise
    }
    // A score of 0 also returns kExitDelivered: the status tells whether the line got out, not
    // whether the contestant passed.
    return write(io, verdictLine(result.score, result.message), platform::kExitDelivered);
}

}  // namespace gridflip
