// SPDX-License-Identifier: MIT
#include "check/judge.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "check/int_scanner.h"
#include "check/shortcuts.h"
#include "check/verdicts.h"

namespace check {
namespace {

template <class Number>
std::string decimal(Number value) {
    // The longest 64-bit value takes 20 characters, sign included, so to_chars() cannot run out of
    // room and its error code is not looked at.
    char text[24];
    auto result = std::to_chars(text, text + sizeof text, value);
    return {text, result.ptr};
}

std::string withPlace(const verdicts::PlaceMessage& message, std::uint64_t place) {
    std::string line(message.head);
    line.append(decimal(place)).append(message.tail);
    return line;
}

enum class Match { equal, differ, outputError, answerError };

// The next digit of `value` at place `i`, counting its held digits first.
int digitAt(const Integer& value, IntScanner& scanner, std::size_t i) {
    // Held digits come back as '0'..'9', the same range as from nextDigit(), so they never equal
    // its negative codes.
    if (i < value.digits.size()) return static_cast<unsigned char>(value.digits[i]);
    // nextDigit() consumes, so `i` must go up by one from call to call; past the held digits its
    // value no longer matters.
    return value.truncated ? scanner.nextDigit() : IntScanner::kNoDigit;
}

// Compares two integers by exact value. A number longer than the scanner
// holds is walked digit by digit and always read to its end, so that a read
// error inside it is not missed.
Match compareIntegers(const Integer& x, IntScanner& output, const Integer& y, IntScanner& answer) {
    // With leading zeros gone, equal values have equal digit strings: 007 and +7 both hold "7".
    // Zero holds no digits, so -0 equals 0 whatever the signs.
    if (!x.truncated && !y.truncated)
        return sameDigits(x.digits, y.digits) && (x.negative == y.negative || x.digits.empty())
                   ? Match::equal
                   : Match::differ;
    // One of them has digits beyond those held, so it is not 0: the signs decide.
    bool same = x.negative == y.negative;
    bool answerFailed = false;
    // Places line up even when the two hold different numbers of digits, because digitAt() moves
    // from the held digits to the rest on its own. If one number is shorter, its kNoDigit meets a
    // digit and counts as a difference. With unequal signs the loop is passed over and only the
    // reading to the end remains.
    for (std::size_t i = 0; same; ++i) {
        int a = digitAt(x, output, i);
        if (a == IntScanner::kReadError) return Match::outputError;
        int b = digitAt(y, answer, i);
        if (b == IntScanner::kReadError) {
            // Not returned yet: the rest of the output's number must be read first, since an error
            // there takes precedence.
            answerFailed = true;
            break;
        }
        if (a != b) same = false;
        if (a == IntScanner::kNoDigit) break;
    }
    // The output goes first, so it is the one named when both files fail.
    if (x.truncated && !output.skipDigits()) return Match::outputError;
    if (answerFailed || (y.truncated && !answer.skipDigits())) return Match::answerError;
    return same ? Match::equal : Match::differ;
}

}  // namespace

Decision compareSequences(platform::InputFile& outputFile, platform::InputFile& answerFile,
                          Walk walk, bool positions) {
    IntScanner output(outputFile, CtrlZ::endsInput, IntScanner::kBlockSize, positions),
        answer(answerFile, CtrlZ::endsInput, IntScanner::kBlockSize, positions);
    std::optional<Shortcuts> shortcuts;
    if (walk == Walk::shortcuts) shortcuts.emplace();
    Scan outputScan = Scan::end, answerScan = Scan::end;  // the last pair's scans
    std::uint64_t place = 0;
    bool answerScanned = false;  // the answer's item at `place` was read
    auto decided = [&](Outcome outcome) {
        Decision d;
        d.comparison = {outcome, place};
        d.outputEnded = outputScan == Scan::end;
        d.answerEnded = answerScan == Scan::end;
        d.answerNotInteger = answerScan == Scan::notInteger;
        if (!positions) return d;
        try {
            // A file whose read failed has its own label; the other's item is
            // the one at the same place, if it was read.
            if (outcome != Outcome::outputError)
                d.output = d.outputEnded ? output.endSpot() : output.itemSpot();
            if (outcome != Outcome::answerError && answerScanned)
                d.answer = d.answerEnded ? answer.endSpot() : answer.itemSpot();
            d.outputFacts = output.facts();
            d.answerFacts = answer.facts();
        } catch (...) {  // out of memory: the spots stay unknown, the verdict stands
        }
        return d;
    };
    for (;;) {
        if (shortcuts) place += shortcuts->skip(output, answer);

        ++place;
        Integer x, y;
        answerScanned = false;
        outputScan = output.next(x);
        if (outputScan == Scan::readError) return decided(Outcome::outputError);
        bool outputTruncated = outputScan == Scan::integer && x.truncated;
        answerScan = answer.next(y);
        answerScanned = answerScan != Scan::readError;
        if (answerScan == Scan::readError) {
            if (outputTruncated && !output.skipDigits()) return decided(Outcome::outputError);
            return decided(Outcome::answerError);
        }
        if (outputScan == Scan::integer && answerScan == Scan::integer) {
            switch (compareIntegers(x, output, y, answer)) {
                case Match::equal:
                    continue;
                case Match::differ:
                    return decided(Outcome::difference);
                case Match::outputError:
                    return decided(Outcome::outputError);
                case Match::answerError:
                    return decided(Outcome::answerError);
            }
        }
        // A verdict follows; a long number read only in part is read to its end first.
        if (outputTruncated && !output.skipDigits()) return decided(Outcome::outputError);
        if (answerScan == Scan::integer && y.truncated && !answer.skipDigits())
            return decided(Outcome::answerError);
        if (outputScan == Scan::end && answerScan == Scan::end) return decided(Outcome::pass);
        if (outputScan == Scan::end || answerScan == Scan::end) return decided(Outcome::count);
        if (outputScan == Scan::notInteger) return decided(Outcome::unreadable);
        // The answer's item is no integer where the contestant's is one.
        return decided(Outcome::difference);
    }
}

namespace {

using judgement::Kind;
using judgement::verdict;

std::string item(std::uint64_t place) {
    return "item " + decimal(place);
}

}  // namespace

judgement::Result judge(const judgement::Test& test, platform::Io& io) {
    std::unique_ptr<platform::InputFile> output = io.openRead(test.output);
    if (!output)
        return verdict(Kind::presentationError, std::string(verdicts::kOutputFile),
                       "the output file cannot be opened");
    std::unique_ptr<platform::InputFile> answer = io.openRead(test.answer);
    if (!answer)
        return verdict(Kind::judgeError, std::string(verdicts::kAnswerFile),
                       "the answer file cannot be opened");

    const Decision decided = compareSequences(*output, *answer, Walk::shortcuts, test.positions);
    const Comparison& comparison = decided.comparison;
    judgement::Result result;
    switch (comparison.outcome) {
        case Outcome::pass:
            result = verdict(Kind::accepted, std::string(verdicts::kPass), {});
            result.score = test.maxScore;
            return result;
        case Outcome::count:
            result =
                verdict(Kind::wrongAnswer, std::string(verdicts::kCount),
                        item(comparison.place) + (decided.outputEnded ? ": the output has ended"
                                                                      : ": the answer has ended"));
            result.trailingOutput = !decided.outputEnded;
            break;
        case Outcome::unreadable:
            result =
                verdict(Kind::presentationError, withPlace(verdicts::kUnreadable, comparison.place),
                        item(comparison.place) + ": the output's item is no integer");
            break;
        case Outcome::difference:
            result = verdict(Kind::wrongAnswer, withPlace(verdicts::kDifference, comparison.place),
                             item(comparison.place) + ": the integers differ");
            break;
        case Outcome::outputError:
            result = verdict(Kind::presentationError, std::string(verdicts::kOutputFile),
                             item(comparison.place) + ": reading the output failed");
            break;
        case Outcome::answerError:
            result = verdict(Kind::judgeError, std::string(verdicts::kAnswerFile),
                             item(comparison.place) + ": reading the answer failed");
            break;
    }
    // An answer item that is no integer at the deciding pair is the jury's
    // fault, whatever the output holds there; the message stays the verdict's.
    if (decided.answerNotInteger && result.kind != Kind::judgeError) {
        result.kind = Kind::judgeError;
        result.what = item(comparison.place) + ": the answer's item is no integer";
        result.trailingOutput = false;
    }
    result.output = decided.output;
    result.answer = decided.answer;
    result.outputFacts = decided.outputFacts;
    result.answerFacts = decided.answerFacts;
    return result;
}

}  // namespace check
