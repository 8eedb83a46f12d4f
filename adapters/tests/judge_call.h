// Runs a PROGRAM-CONVENTION executable as a judge runs it: in a scratch
// directory, with chosen arguments and standard input, capturing standard
// output, standard error and the exit status. The executables' folder and an
// optional launcher (say "wine") come from the test binary's command line:
//   --bin=DIR [--launcher="CMD ARGS"] [--suffix=.exe]
#pragma once

#include <string>
#include <vector>

#include "blackbox.h"

namespace judgecall {

struct Outcome {
    int status = -1;  // -1 when killed by a signal
    std::string out, err;
};

// A fresh directory, removed at the end.
using Scratch = blackbox::Sandbox;

// Runs `program` (a name in the --bin folder, the suffix added) with `args`
// in `scratch`; standard input is the file or folder `stdinName` there, or
// /dev/null when empty.
Outcome run(const Scratch& scratch, const std::string& program,
            const std::vector<std::string>& args, const std::string& stdinName = "");

// True when the programs are Windows ones (--suffix=.exe), whatever runs them.
bool windowsPrograms();
// The folder of the executables.
const std::string& binDir();

void configure(int& argc, char** argv);

}  // namespace judgecall
