// SPDX-License-Identifier: MIT
// Runs a built program as a separate process in a scratch directory, as a
// judge runs it, so the same table of cases can run against any build: which
// program and an optional launcher put in front of it (say "wine") come from
// the test binary's command line:
//   --program=PATH          the program every run starts, unless it names one
//   --bin=DIR [--suffix=S]  the folder of the programs a run names (S, say
//                           ".exe", added to each name)
//   --launcher="CMD ARGS"
#pragma once

#include <sys/resource.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/harness/sandbox.h"

namespace blackbox {

struct Result {
    std::string out;  // standard output, byte for byte
    std::string err;  // standard error, byte for byte
    int status = -1;  // exit status; -1 when killed by a signal
    int signal = 0;   // the signal that killed it, or 0
};

// How the program is started. It always starts with the default action for
// every signal, as a judge would start it, whatever the test process has set.
// Every member has its own initializer, so a designated initializer can name
// only those it sets.
struct Options {
    std::string program{};                 // a name in the --bin folder; empty: --program's
    std::string stdinName{};               // a file or folder in the sandbox; empty: /dev/null
    bool stdinWriteOnly = false;           // stdinName opened for writing only
    bool stdinEpoll = false;               // standard input an epoll instance (Linux)
    std::string stdoutPath{};              // empty: captured into Result::out
    bool stdoutReaderGone = false;         // standard output a pipe whose reading end is closed
    std::optional<rlim_t> fileSize{};      // RLIMIT_FSIZE, in bytes
    std::optional<rlim_t> addressSpace{};  // RLIMIT_AS, in bytes
    std::optional<rlim_t> openFiles{};     // RLIMIT_NOFILE; the run inherits no other descriptor
    std::vector<int> closed{};             // standard descriptors the judge closed before the start
    // Standard input a pipe in non-blocking mode that these bytes reach
    // 0.3 s after the start, as a judge's pipe may be handed over.
    std::optional<std::string> lateStdin{};
    int timeoutSeconds = 120;  // then the run throws: a hang fails the case
};

// Runs the program with `args` in `box`'s directory.
Result run(const Sandbox& box, const std::vector<std::string>& args, const Options& options = {});

// Runs `args` in `box`, prepared by `setUp`, one page short of the smallest
// address-space limit (RLIMIT_AS) under which `works` holds for the same run
// (found by bisection, each try in a fresh sandbox prepared by `setUp`): the
// run that must fail cleanly for want of memory. Nothing when `works` does not
// hold even under `most` bytes (a sanitizer build needs far more).
std::optional<Result> runShortOfMemory(
    const Sandbox& box, const std::vector<std::string>& args,
    const std::function<void(const Sandbox&)>& setUp,
    const std::function<bool(const Sandbox&, const Result&)>& works,
    rlim_t most = rlim_t{256} << 20);

// The --program path, the --bin folder, and true when a launcher is set.
const std::string& program();
const std::string& binDir();
bool launched();
// True when the programs are Windows ones (--suffix=.exe), whatever starts them.
bool windowsPrograms();

// Called by the harness's main with the process arguments: takes the
// harness's own out of them and fails unless --program or --bin is there.
void configure(int& argc, char** argv);

}  // namespace blackbox
