// SPDX-License-Identifier: MIT
// Linked into every program whether it prints its version or not, so that a
// copy found in a problem package can be identified:
// `strings PROGRAM | grep contest-checkers`.
#include "checkers/version.h"

namespace {
// Kept although nothing reads it; it holds the text in the program.
[[gnu::used]] constexpr const char* kept_ident = checkers::ident;
}  // namespace
