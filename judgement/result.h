// SPDX-License-Identifier: MIT
// What a judgement decided, before any program or judge formats it: the four-
// argument programs write it as their one verdict line, and each judge's
// convention (see conventions.h) delivers it its own way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace judgement {

// One file's side of a decision: the item that decided, or the end.
struct Spot {
    bool known = false;               // the file took part in the decision
    bool atEnd = false;               // no item: the file ended at `offset`
    const char* end = "end of file";  // what that end is called
    bool startLost = false;    // the item began before the held bytes: `text` starts at the first
    bool noneHeld = false;     // with startLost: the item ended before them, `text` is empty
    bool cut = false;          // the item goes on after `text`
    std::uint64_t offset = 0;  // the item's first byte, or the end
    std::uint64_t line = 0;    // 1 + the LF bytes before `offset`
    std::string text;          // at most kShownBytes of the item, as they stand
};

inline constexpr std::size_t kShownBytes = 30;

// What the labels of the classic causes are decided from: the bytes of one
// file that its judgement read, up to where its reader stops (a 0x1A mark).
struct FileFacts {
    bool opened = false;
    bool ended = false;                    // the reader met the end of what it reads
    bool failed = false;                   // a read failed, at offset `size`
    std::uint64_t size = 0;                // bytes read, up to the end mark
    std::optional<std::uint64_t> endMark;  // the 0x1A the reader stopped at
    std::string head;                      // the first four of them, or fewer
    std::optional<std::uint64_t> firstNul;
    enum class LineEnd { none, lf, crlf } lineEnd = LineEnd::none;  // of the first line
};

// Whose fault a verdict is, the same for every convention.
enum class Kind {
    accepted,
    wrongAnswer,
    presentationError,  // the output is missing, unreadable or not in the required form
    judgeError,         // the jury's files or the machine failed, never the contestant
};

// What the answer file holds. The four-argument programs take the jury's
// answer as the problem defines it; the judges hand over the jury's own
// output. Only gridflip tells the two apart (one value per square against a
// count and moves); for the other programs an answer is an output.
enum class AnswerForm { answer, juryOutput };

// The files of one test. `output` may be standardInput.
struct Test {
    std::int32_t maxScore = 1;
    std::string input, output, answer;
    AnswerForm answerForm = AnswerForm::answer;
    bool positions = false;  // fill the Result's spots and facts for the jury (FileTrail)
};

// A name no file system can give a file (it holds a NUL byte): the output read
// from standard input, where a judge pipes the contestant's output.
inline const std::string standardInput("\0stdin", 6);

struct Result {
    Kind kind = Kind::judgeError;
    // The four-argument program's verdict text, Windows-1251, without its
    // score field, the " - " before it and the line end.
    std::string message;
    std::int32_t score = 0;  // as the four-argument program scores: max on a pass, else 0

    // Where it was decided, for the jury.
    std::string what;  // ASCII, e.g. "item 7: the integers differ"
    // With Test::positions: each file's item that decided (known when the
    // file took part) and the facts of each file read.
    Spot input, output, answer;
    FileFacts inputFacts, outputFacts, answerFacts;  // the input's only for its own labels
    bool trailingOutput = false;                     // the output goes on after the last item
    // A judge error on the jury's output as the answer, where the answer holds
    // instead one integer per line for each square: the four-argument judge's
    // answer, handed over without its jury outputs.
    bool answerHoldsValues = false;
};

// A result of `kind` with its verdict text and the jury's note, the rest as a
// Result starts: what every core's verdicts are made from.
inline Result verdict(Kind kind, std::string_view message, std::string what) {
    Result result;
    result.kind = kind;
    result.message = message;
    result.what = std::move(what);
    return result;
}

}  // namespace judgement
