#include "run.h"

#include <charconv>
#include <string>
#include <string_view>

#include "exit_status.h"
#include "first_line.h"
#include "max_score.h"
#include "verdicts.h"

namespace linematch {
namespace {

std::string verdictLine(std::int32_t score, std::string_view message) {
    char digits[16];
    auto [end, ignored] = std::to_chars(digits, digits + sizeof digits, score);
    std::string line(digits, end);
    line += " - ";
    line += message;
    line += "\r\n";
    return line;
}

std::string failed(std::string_view message) {
    return verdictLine(0, message);
}

using judgement::Kind;

judgement::Result verdict(Kind kind, std::string_view message, std::string what) {
    judgement::Result result;
    result.kind = kind;
    result.message = message;
    result.what = std::move(what);
    return result;
}

// Steps past the creation of "report": the one verdict line.
std::string verdictLineFor(const std::vector<std::string>& args, platform::Io& io) {
    if (args.size() < 4) return failed(verdicts::kNoAnswerPath);

    std::optional<std::int32_t> maxScore = parseMaxScore(args[0]);
    if (!maxScore) return failed(verdicts::kBadScore);

    const judgement::Result result = judge({*maxScore, args[1], args[2], args[3]}, io);
    return verdictLine(result.score, result.message);
}

}  // namespace

// The input files are closed (answer, then output) before this returns.
judgement::Result judge(const judgement::Test& test, platform::Io& io) {
    // The test's input file is one this checker never needs.
    std::unique_ptr<platform::InputFile> output = io.openRead(test.output);
    if (!output)
        return verdict(Kind::presentationError, verdicts::kNoOutput,
                       "the output file cannot be opened");
    std::unique_ptr<platform::InputFile> answer = io.openRead(test.answer);
    if (!answer)
        return verdict(Kind::judgeError, verdicts::kNoAnswer, "the answer file cannot be opened");

    Difference where;
    const Comparison comparison =
        compareFirstLines(*output, *answer, test.positions ? &where : nullptr);
    judgement::Result result;
    switch (comparison) {
        case Comparison::same:
            result = verdict(Kind::accepted, verdicts::kMatch, {});
            result.score = test.maxScore;
            break;
        case Comparison::different:
            result = verdict(Kind::wrongAnswer, verdicts::kDiffer,
                             test.positions ? "first difference at character " +
                                                  std::to_string(where.character) + " of the line"
                                            : std::string());
            result.output = where.output;
            result.answer = where.answer;
            break;
        // A file that cannot be read is as good as one that cannot be opened:
        // never a pass on a partial line.
        case Comparison::outputUnreadable:
            result =
                verdict(Kind::presentationError, verdicts::kNoOutput, "reading the output failed");
            break;
        case Comparison::answerUnreadable:
            result = verdict(Kind::judgeError, verdicts::kNoAnswer, "reading the answer failed");
            break;
    }
    result.outputFacts = where.outputFacts;
    result.answerFacts = where.answerFacts;
    return result;
}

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
