#include "check/judge.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "check/equal_streams.h"
#include "check/int_scanner.h"
#include "check/same_bytes.h"
#include "check/verdicts.h"

namespace check {
namespace {

template <class Number>
std::string decimal(Number value) {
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
    if (i < value.digits.size()) return static_cast<unsigned char>(value.digits[i]);
    return value.truncated ? scanner.nextDigit() : IntScanner::kNoDigit;
}

// Compares two integers by exact value. A number longer than the scanner
// holds is walked digit by digit and always read to its end, so that a read
// error inside it is not missed.
Match compareIntegers(const Integer& x, IntScanner& output, const Integer& y, IntScanner& answer) {
    if (!x.truncated && !y.truncated)
        return sameDigits(x.digits, y.digits) && (x.negative == y.negative || x.digits.empty())
                   ? Match::equal
                   : Match::differ;
    // One of them has digits beyond those held, so it is not 0: the signs decide.
    bool same = x.negative == y.negative;
    bool answerFailed = false;
    for (std::size_t i = 0; same; ++i) {
        int a = digitAt(x, output, i);
        if (a == IntScanner::kReadError) return Match::outputError;
        int b = digitAt(y, answer, i);
        if (b == IntScanner::kReadError) {
            answerFailed = true;
            break;
        }
        if (a != b) same = false;
        if (a == IntScanner::kNoDigit) break;
    }
    if (x.truncated && !output.skipDigits()) return Match::outputError;
    if (answerFailed || (y.truncated && !answer.skipDigits())) return Match::answerError;
    return same ? Match::equal : Match::differ;
}

// Fills Decided on every way out of compareSequences.
class DecidedRecord {
  public:
    DecidedRecord(Decided* decided, IntScanner& output, IntScanner& answer, const Scan& outputScan,
                  const Scan& answerScan)
        : decided_(decided),
          output_(output),
          answer_(answer),
          outputScan_(outputScan),
          answerScan_(answerScan) {}
    DecidedRecord(const DecidedRecord&) = delete;
    DecidedRecord& operator=(const DecidedRecord&) = delete;
    ~DecidedRecord() {
        if (decided_ == nullptr) return;
        decided_->outputEnded = outputScan_ == Scan::end;
        decided_->answerEnded = answerScan_ == Scan::end;
        decided_->answerNotInteger = answerScan_ == Scan::notInteger;
        if (!decided_->positions) return;
        try {
            decided_->output = decided_->outputEnded ? output_.endSpot() : output_.itemSpot();
            decided_->answer = decided_->answerEnded ? answer_.endSpot() : answer_.itemSpot();
            decided_->outputFacts = output_.facts();
            decided_->answerFacts = answer_.facts();
        } catch (...) {  // out of memory: the spots stay unknown, the verdict stands
        }
    }

  private:
    Decided* decided_;
    IntScanner &output_, &answer_;
    const Scan &outputScan_, &answerScan_;
};

}  // namespace

Comparison compareSequences(platform::InputFile& outputFile, platform::InputFile& answerFile,
                            Walk walk, simd::Path path, Decided* decided) {
    const bool positions = decided != nullptr && decided->positions;
    IntScanner output(outputFile, true, IntScanner::kBlockSize, positions),
        answer(answerFile, true, IntScanner::kBlockSize, positions);
    Scan outputScan = Scan::end, answerScan = Scan::end;  // the last pair's scans
    const DecidedRecord record(decided, output, answer, outputScan, answerScan);
    const bool shortcuts = walk == Walk::shortcuts;
    std::uint64_t place = 0;
    std::uint64_t blocksAtLastStretch = ~std::uint64_t{0};
    std::optional<EqualStreams> streams;
    if (shortcuts && path != simd::Path::scalar) streams.emplace(path);
    // Pairs left to the paths below after the streams settled few: where
    // nearly every pair needs the exact rules, trying them each time costs.
    unsigned pause = 0;
    for (;;) {
        // Once per newly read block: a stretch of equal bytes ahead in both
        // files is counted wholesale. Trying once per block keeps the cost
        // linear when the stretch ends early.
        std::uint64_t blocks = output.blocks() + answer.blocks();
        if (shortcuts && blocks != blocksAtLastStretch) {
            blocksAtLastStretch = blocks;
            std::string_view a = output.window(), b = answer.window();
            SameRun same =
                simd::sameIntegers(path, a.data(), b.data(), std::min(a.size(), b.size()));
            output.skip(same.length);
            answer.skip(same.length);
            place += same.integers;
        }

        if (streams && pause == 0) {
            std::uint64_t pairs = streams->skip(output, answer);
            place += pairs;
            if (pairs < 8) pause = 16;
        } else if (pause > 0) {
            --pause;
        }
        if (shortcuts) place += skipEqualIntegers(output, answer);

        ++place;
        Integer x, y;
        outputScan = output.next(x);
        if (outputScan == Scan::readError) return {Outcome::outputError, place};
        bool outputTruncated = outputScan == Scan::integer && x.truncated;
        answerScan = answer.next(y);
        if (answerScan == Scan::readError) {
            if (outputTruncated && !output.skipDigits()) return {Outcome::outputError, place};
            return {Outcome::answerError, place};
        }
        if (outputScan == Scan::integer && answerScan == Scan::integer) {
            switch (compareIntegers(x, output, y, answer)) {
                case Match::equal:
                    continue;
                case Match::differ:
                    return {Outcome::difference, place};
                case Match::outputError:
                    return {Outcome::outputError, place};
                case Match::answerError:
                    return {Outcome::answerError, place};
            }
        }
        // A verdict follows; a long number read only in part is read to its end first.
        if (outputTruncated && !output.skipDigits()) return {Outcome::outputError, place};
        if (answerScan == Scan::integer && y.truncated && !answer.skipDigits())
            return {Outcome::answerError, place};
        if (outputScan == Scan::end && answerScan == Scan::end) return {Outcome::pass, place};
        if (outputScan == Scan::end || answerScan == Scan::end) return {Outcome::count, place};
        if (outputScan == Scan::notInteger) return {Outcome::unreadable, place};
        // The answer's item is no integer where the contestant's is one.
        return {Outcome::difference, place};
    }
}

namespace {

using judgement::Kind;

judgement::Result verdict(Kind kind, std::string message, std::string what) {
    judgement::Result result;
    result.kind = kind;
    result.message = std::move(message);
    result.what = std::move(what);
    return result;
}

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

    Decided decided;
    decided.positions = test.positions;
    const Comparison comparison =
        compareSequences(*output, *answer, Walk::shortcuts, simd::widest(), &decided);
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
            // An answer item that is no integer is the jury's fault.
            result =
                decided.answerNotInteger
                    ? verdict(Kind::judgeError, withPlace(verdicts::kDifference, comparison.place),
                              item(comparison.place) + ": the answer's item is no integer")
                    : verdict(Kind::wrongAnswer, withPlace(verdicts::kDifference, comparison.place),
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
