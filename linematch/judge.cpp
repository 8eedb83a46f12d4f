// SPDX-License-Identifier: MIT
#include "linematch/judge.h"

#include <memory>
#include <string>
#include <string_view>

#include "linematch/first_line.h"
#include "linematch/verdicts.h"

namespace linematch {
namespace {

using judgement::Kind;
using judgement::verdict;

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

}  // namespace linematch
