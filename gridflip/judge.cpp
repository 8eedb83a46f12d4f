// SPDX-License-Identifier: MIT
#include "gridflip/judge.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "gridflip/square_grid.h"
#include "gridflip/text_reader.h"
#include "gridflip/verdicts.h"

namespace gridflip {
namespace {

// Test and fuzz builds of the core set this: there a logic error (a failed
// contract, an index out of range) stops the process, so that a bug cannot
// pass as the contestant's format error.
#ifdef CHECKERS_LOGIC_ERRORS_TERMINATE
constexpr bool kLogicErrorsTerminate = true;
#else
constexpr bool kLogicErrorsTerminate = false;
#endif

using judgement::Kind;

// Which file a read failure or a malformed word is in: the output's is the
// contestant's fault, the input's and the answer's the jury's.
enum class Source { input, output, answer };

// Raised at a check point for a pending read failure (and for a square too big
// for the grid); ends the judgement with the format verdict.
struct FormatError {
    Source source;
    std::string what;  // for the jury
};

void checkRead(const TextReader& reader, Source source) {
    if (reader.failed()) throw FormatError{source, {}};
}

using judgement::verdict;

judgement::Result verdictOnSquare(Kind kind, const verdicts::SquareVerdict& text, std::int64_t k,
                                  std::string what) {
    const std::string number = std::to_string(k);
    std::string message(text.head);
    message.append(number).append(text.middle).append(number).append(text.tail);
    return verdict(kind, std::move(message), std::move(what));
}

std::string onSquare(std::int64_t k) {
    return "square " + std::to_string(k);
}

std::string onMove(std::int64_t k, std::int32_t move) {
    return onSquare(k) + ", move " + std::to_string(move + 1);
}

// The line that holds the word `reader` took at `wordStart`, or its end of
// file when it found none there.
judgement::Spot lineOfWord(TextReader& reader, std::uint64_t wordStart) {
    if (wordStart == TextReader::kNoWord) return reader.endSpot();
    return reader.lineSpot(wordStart);
}

const char* const kQuarterNames[] = {"top-left", "top-right", "bottom-left", "bottom-right"};

// The readers, opened in this order and closed in the reverse one.
struct Readers {
    std::optional<TextReader> input, output, answer;
};

// How one square's moves failed, if they did.
enum class MoveFault { none, earlyEnd, indexOutOfRange, wrongSign, mixedQuarter };

struct Replay {
    MoveFault fault = MoveFault::none;
    std::string what;  // for the jury
    judgement::Spot spot;
};

// Reads the `count` move lines of square k from `reader`, applies each to
// `grid` and tests the quarters: the rules of an output, whoever wrote it.
// `countAt`: where the word of the count began.
Replay replayMoves(TextReader& reader, Source source, SquareGrid& grid, std::int32_t count,
                   std::uint64_t countAt, std::int64_t k) {
    // The move line read last: a verdict after the moves names it.
    std::uint64_t lastMove = TextReader::kNoWord;
    const std::int64_t side = 2 * std::int64_t{grid.n};
    for (std::int32_t move = 0; move < count; ++move) {
        const bool ended = reader.atEnd();
        checkRead(reader, source);
        if (ended) {
            return {MoveFault::earlyEnd,
                    onMove(k, move) + " of " + std::to_string(count) + ": the output has ended",
                    reader.endSpot()};
        }
        lastMove = reader.offset();
        reader.keep(TextReader::kMoveLine, lastMove);
        const char sign = reader.readChar();
        const std::int32_t index = reader.readInteger();
        reader.skipLine();
        checkRead(reader, source);
        if (index < 1 || index > side)
            return {MoveFault::indexOutOfRange,
                    onMove(k, move) + ": index " + std::to_string(index) + " is outside 1.." +
                        std::to_string(side),
                    reader.lineSpot(lastMove)};
        if (sign == '+') {
            grid.mirrorRow(index);
        } else if (sign == '-') {
            grid.mirrorColumn(index);
        } else {
            return {MoveFault::wrongSign, onMove(k, move) + ": the line does not start with + or -",
                    reader.lineSpot(lastMove)};
        }
    }
    if (!grid.quartersUniform()) {
        const int quarter = grid.firstMixedQuarter();
        // A count below -1 makes no moves: it is named as it stands.
        return {MoveFault::mixedQuarter,
                onSquare(k) +
                    (count >= 0 ? ": after " + std::to_string(count) + " moves the "
                                : ": the count is " + std::to_string(count) + " and the ") +
                    kQuarterNames[quarter < 0 ? 0 : quarter] + " quarter is not uniform",
                lastMove == TextReader::kNoWord ? lineOfWord(reader, countAt)
                                                : reader.lineSpot(lastMove)};
    }
    return {};
}

// The contestant's verdict on a fault in their moves.
judgement::Result contestantVerdict(Replay replay, std::int64_t k) {
    judgement::Result r;
    switch (replay.fault) {
        case MoveFault::earlyEnd:
            r = verdictOnSquare(Kind::presentationError, verdicts::kEarlyEnd, k,
                                std::move(replay.what));
            break;
        case MoveFault::indexOutOfRange:
            r = verdictOnSquare(Kind::presentationError, verdicts::kIndexOutOfRange, k,
                                std::move(replay.what));
            break;
        case MoveFault::wrongSign:
            r = verdictOnSquare(Kind::presentationError, verdicts::kWrongSign, k,
                                std::move(replay.what));
            break;
        case MoveFault::none:
        case MoveFault::mixedQuarter:
            r = verdictOnSquare(Kind::wrongAnswer, verdicts::kWrongMoves, k,
                                std::move(replay.what));
            break;
    }
    r.output = replay.spot;
    return r;
}

// A jury's output that breaks the rules of an output is the jury's fault.
judgement::Result juryFault(std::string what, judgement::Spot answer) {
    judgement::Result r = verdict(Kind::judgeError, std::string(verdicts::kWrongFormat),
                                  "the jury's output: " + what);
    r.answer = answer;
    return r;
}

// Reads the three files square by square. The answer is one value per square
// or, in the jury's-output form, the jury's own count and moves, replayed on a
// grid of their own under the same rules as the contestant's.
judgement::Result judgeSquares(const judgement::Test& test, platform::Io& io, Readers& readers,
                               std::int64_t& k, std::int32_t& squares) {
    TextReader& input = readers.input.emplace(io, test.input, test.positions);
    checkRead(input, Source::input);
    TextReader& output = readers.output.emplace(io, test.output, test.positions);
    checkRead(output, Source::output);
    squares = input.readInteger();
    checkRead(input, Source::input);
    TextReader& answer = readers.answer.emplace(io, test.answer, test.positions);
    checkRead(answer, Source::answer);
    // On the heap: a frame of 45 KiB would have each of its pages probed at
    // the call, while a square touches only the part of the store it uses.
    const auto grid = std::make_unique<SquareGrid>();
    std::unique_ptr<SquareGrid> juryGrid;
    if (test.answerForm == judgement::AnswerForm::juryOutput)
        juryGrid = std::make_unique<SquareGrid>();

    for (k = 1; k <= squares; ++k) {
        // With every file at its end, each square left would read all zeros
        // and pass: skip them, so that the work follows the bytes, not T.
        if (input.atEnd() && output.atEnd() && answer.atEnd()) {
            checkRead(input, Source::input);
            checkRead(output, Source::output);
            checkRead(answer, Source::answer);
            break;
        }
        const std::int32_t n = input.readInteger();
        checkRead(input, Source::input);
        if (n > SquareGrid::kMaxHalfSide)
            throw FormatError{Source::input, onSquare(k) + ": the input's N = " +
                                                 std::to_string(n) + " is above 100"};
        grid->fillGrid(n, [&input] {
            std::int32_t value = input.readInteger();
            checkRead(input, Source::input);
            return value;
        });
        const std::int32_t count = output.readInteger();
        const std::uint64_t countAt = output.wordStart();
        output.keep(TextReader::kCountLine, countAt);
        output.skipLine();
        checkRead(output, Source::output);
        const std::int32_t answerValue = answer.readInteger();
        const std::uint64_t answerAt = answer.wordStart();
        answer.keep(TextReader::kCountLine, answerAt);
        answer.skipLine();
        checkRead(answer, Source::answer);
        // The jury found a solution when its count is not -1: its moves must
        // then solve the square as the contestant's must.
        if (juryGrid && answerValue != -1) {
            int row = 1, column = 0;
            juryGrid->fillGrid(n, [&grid, &row, &column] {
                if (++column > 2 * grid->n) column = 1, ++row;
                return grid->cell(row, column);
            });
            Replay jury = replayMoves(answer, Source::answer, *juryGrid, answerValue, answerAt, k);
            if (jury.fault != MoveFault::none) return juryFault(std::move(jury.what), jury.spot);
        }

        if (count == -1) {
            if (answerValue != -1) {
                judgement::Result r =
                    verdictOnSquare(Kind::wrongAnswer, verdicts::kClaimedImpossible, k,
                                    onSquare(k) + ": the output says -1, the answer says " +
                                        std::to_string(answerValue));
                r.output = lineOfWord(output, countAt);
                r.answer = lineOfWord(answer, answerAt);
                return r;
            }
            continue;
        }
        Replay contestant = replayMoves(output, Source::output, *grid, count, countAt, k);
        if (contestant.fault != MoveFault::none) return contestantVerdict(std::move(contestant), k);
    }
    if (juryGrid) {
        const bool ended = answer.atEnd();
        checkRead(answer, Source::answer);
        if (!ended) {
            return juryFault("it goes on after the last square", answer.lineSpot(answer.offset()));
        }
    }
    const bool ended = output.atEnd();
    checkRead(output, Source::output);
    if (ended) {
        judgement::Result r;
        r.kind = Kind::accepted;
        r.message = verdicts::kPass;
        r.score = test.maxScore;
        return r;
    }
    judgement::Result r = verdict(Kind::presentationError, std::string(verdicts::kTrailingData),
                                  "the output goes on after the last square");
    r.output = output.lineSpot(output.offset());
    r.trailingOutput = true;
    return r;
}

// Where a format error lies in its file: the word that was no number (the
// input's own word; the line that holds it in the output and the answer).
// A failed read has a label of its own (the file's facts), and no item.
judgement::Spot formatSpot(TextReader& reader, Source source) {
    if (reader.readFailed() && !reader.wordFailed()) return {};
    if (source == Source::input) return reader.wordSpot();
    return lineOfWord(reader, reader.wordStart());
}

// Whether the file holds `squares` integers, one a line (blank lines aside):
// the answer the four-argument judge reads. Read anew, after the judgement,
// only when the jury's output failed.
bool holdsOneValuePerSquare(platform::Io& io, const std::string& path, std::int64_t squares) {
    const std::unique_ptr<platform::InputFile> file = io.openRead(path);
    if (!file) return false;
    std::int64_t values = 0;
    bool inWord = false, wordOnLine = false, digits = false;
    char buffer[4096];
    for (;;) {
        const std::ptrdiff_t n = file->read(buffer, sizeof buffer);
        if (n < 0) return false;
        bool ended = n == 0;
        for (std::ptrdiff_t i = 0; i < n && !ended; ++i) {
            const auto c = static_cast<unsigned char>(buffer[i]);
            if (c == 0x1A) {  // the end of the file, as the readers take it
                ended = true;
            } else if (!isWordByte(c)) {
                if (inWord && !digits) return false;
                inWord = false;
                if (c == '\n') wordOnLine = false;
            } else if (!inWord) {
                if (wordOnLine || ++values > squares) return false;
                inWord = wordOnLine = true;
                digits = c >= '0' && c <= '9';
                if (!digits && c != '-') return false;
            } else if (c >= '0' && c <= '9') {
                digits = true;
            } else {
                return false;
            }
        }
        if (ended) return (!inWord || digits) && values == squares;
    }
}

// The judgement, with the format verdict for a failure in any file.
judgement::Result decide(const judgement::Test& test, platform::Io& io) {
    Readers readers;
    std::int64_t k = 0;
    std::int32_t squares = 0;
    bool answerFailed = false;
    judgement::Result r;
    try {
        r = judgeSquares(test, io, readers, k, squares);
        answerFailed = r.kind == Kind::judgeError;  // only the jury's output fails so
    } catch (const FormatError& error) {
        answerFailed = error.source == Source::answer;
        static const char* const names[] = {"input", "output", "answer"};
        std::string what = error.what;
        std::optional<TextReader>* const fault[] = {&readers.input, &readers.output,
                                                    &readers.answer};
        const auto at = static_cast<std::size_t>(error.source);
        if (what.empty()) {
            const std::string name = names[at];
            const TextReader* reader = *fault[at] ? &**fault[at] : nullptr;
            what = !reader || reader->unopened() ? "the " + name + " cannot be opened"
                   : reader->wordFailed()
                       ? "the " + name + " holds a word that is no number where one is due"
                       : "reading the " + name + " failed";
            if (k > 0) what = onSquare(k) + ": " + what;
        }
        r = verdict(error.source == Source::output ? Kind::presentationError : Kind::judgeError,
                    std::string(verdicts::kWrongFormat), what);
        // Only the file at fault: the others may still stand in the square before.
        judgement::Spot* const spot[] = {&r.input, &r.output, &r.answer};
        if (*fault[at]) *spot[at] = formatSpot(**fault[at], error.source);
    }
    if (readers.input) r.inputFacts = readers.input->facts();
    if (readers.output) r.outputFacts = readers.output->facts();
    if (readers.answer) r.answerFacts = readers.answer->facts();
    if (answerFailed && test.answerForm == judgement::AnswerForm::juryOutput && squares > 0)
        r.answerHoldsValues = holdsOneValuePerSquare(io, test.answer, squares);
    return r;
}

}  // namespace

judgement::Result judge(const judgement::Test& test, platform::Io& io) {
    if (!io.isFile(test.output))
        return verdict(Kind::presentationError, std::string(verdicts::kMissingOutput),
                       "the output file does not exist or is a folder");
    try {
        return decide(test, io);
    } catch (const std::bad_alloc&) {
        throw;  // no verdict at all: the caller says how the machine failed
    } catch (const platform::MachineFault&) {
        throw;                           // likewise
    } catch (const std::logic_error&) {  // a bug in this program, not in the output
        if (kLogicErrorsTerminate) std::terminate();
        return verdict(Kind::judgeError, std::string(verdicts::kWrongFormat), "the checker failed");
    } catch (...) {  // anything else gone wrong: one verdict for all
        return verdict(Kind::judgeError, std::string(verdicts::kWrongFormat), "the checker failed");
    }
}

}  // namespace gridflip
