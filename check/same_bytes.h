// The shortcut for stretches where the output and the answer hold the same
// bytes: their integers are equal pair by pair, so they need only be checked
// for being integers and counted, not scanned and compared one by one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace check {

struct SameRun {
    std::size_t length = 0;      // bytes both files may skip
    std::uint64_t integers = 0;  // integers in them, each equal in both files
};

// `a` and `b` hold `n` bytes each and both start between two items (at the
// start of a file, or at the character that ended the previous integer).
// Returns the longest prefix that is the same in both, holds nothing but
// white space and complete integers, and ends with a white-space byte; an
// integer at its end could still go on differently in the two files.
SameRun sameIntegers(const char* a, const char* b, std::size_t n);

}  // namespace check
