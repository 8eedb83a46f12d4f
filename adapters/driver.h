// SPDX-License-Identifier: MIT
// Runs one core under one judge's convention: reads the arguments the judge
// passes, runs the judgement on watched files, and delivers its result the
// way the judge takes it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/conventions.h"
#include "judgement/result.h"
#include "platform/platform.h"

namespace adapters {

// A core: judges one test and returns what it decided.
using Judge = judgement::Result (*)(const judgement::Test& test, platform::Io& io);

// Standard input and standard error.
using Streams = platform::Streams;

// Returns the exit status the convention gives the result. `calledAs`: the
// program's name as it was called, for the usage text.
int run(const Convention& convention, Judge judge, const std::string& calledAs,
        const std::vector<std::string>& args, platform::Io& io, Streams& streams);

// main() of the program `name` (PROGRAM-CONVENTION): the arguments as the C
// runtime splits them, nothing dropped or expanded. "--version" alone prints
// the name and `version`, "--help" alone the usage line.
int main(const Convention& convention, Judge judge, const char* name, const char* version, int argc,
         char** argv);

}  // namespace adapters
