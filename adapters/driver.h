// Runs one core under one judge's convention: reads the arguments the judge
// passes, runs the judgement on watched files, and delivers its result the
// way the judge takes it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conventions.h"
#include "platform.h"
#include "result.h"

namespace adapters {

// A core: judges one test and returns what it decided.
using Judge = judgement::Result (*)(const judgement::Test& test, platform::Io& io);

// Standard input and standard error.
using Streams = platform::Streams;

// Returns the exit status the convention gives the result.
int run(const Convention& convention, Judge judge, const std::vector<std::string>& args,
        platform::Io& io, Streams& streams);

// main() of a program PROGRAM-CONVENTION: the arguments as the C runtime
// splits them, nothing dropped or expanded.
int main(const Convention& convention, Judge judge, int argc, char** argv);

}  // namespace adapters
