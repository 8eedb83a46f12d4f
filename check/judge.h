// SPDX-License-Identifier: MIT
// The integer-sequence judgement: the contestant's output against the answer
// as two sequences of integers.
#pragma once

#include <cstdint>

#include "judgement/result.h"
#include "platform/platform.h"

namespace check {

// How the comparison of the two sequences ended.
enum class Outcome {
    pass,         // both ended together
    count,        // one ended first
    unreadable,   // the contestant's item at `place` is not an integer
    difference,   // the items at `place` differ
    outputError,  // reading the contestant's file failed
    answerError,  // reading the answer file failed
};

struct Comparison {
    Outcome outcome;
    std::uint64_t place;  // the pair that decided (1-based)
    bool operator==(const Comparison&) const = default;
};

// How compareSequences walks the files. `shortcuts` skips what the
// shortcuts (shortcuts.h) settle; `pairByPair` sends every integer through
// IntScanner::next() and compares it on its own: the reference the
// shortcuts must agree with.
enum class Walk { shortcuts, pairByPair };

// How the comparison ended, and what a judge needs besides: how the
// deciding pair was scanned and, when asked for, where the two scanners
// stood and the facts of the files.
struct Decision {
    Comparison comparison;
    bool outputEnded = false, answerEnded = false;
    bool answerNotInteger = false;  // the answer's item at the place is no integer
    judgement::Spot output, answer;
    judgement::FileFacts outputFacts, answerFacts;
};

// Compares the two files pair by pair. The shortcuts take the vector path
// of pathChoice (kernels.h) once the files are large enough. `positions`:
// find the spots and facts of the Decision too, for the jury's diagnosis.
Decision compareSequences(platform::InputFile& output, platform::InputFile& answer,
                          Walk walk = Walk::shortcuts, bool positions = false);

// The judgement of one test, as every form of the program delivers it: the
// verdict's class, its text (the verdict line after "SCORE - ") and where it
// was decided. The test's input file is never read.
judgement::Result judge(const judgement::Test& test, platform::Io& io);

}  // namespace check
