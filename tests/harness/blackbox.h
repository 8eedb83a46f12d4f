// Runs a built checker as a separate process in a scratch directory, so the
// same table of cases can run against any build of it: the program's path
// and an optional launcher put in front of it (say "wine") come from the
// test binary's command line:  --program=PATH [--launcher="CMD ARGS"]
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace blackbox {

struct Result {
    std::string out;  // standard output, byte for byte
    int status = -1;  // exit status; -1 when killed by a signal
    int signal = 0;   // the signal that killed it, or 0
};

// A fresh directory under the system's temporary folder, removed at the end.
class Sandbox {
  public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;  // throws if absent
    bool exists(const std::string& name) const;
    void mkdir(const std::string& name) const;
    void symlink(const std::string& target, const std::string& name) const;
    void link(const std::string& target, const std::string& name) const;  // a hard link
    void mkfifo(const std::string& name) const;  // in place of any file of that name
    // The names of the entries of a folder, sorted.
    std::vector<std::string> list(const std::string& name) const;

  private:
    std::string dir_;
};

// What a contestant may leave under `name`, a file the program writes, to
// have it written through: a link to `target` (the answer, say) or a FIFO.
struct Plant {
    const char* what;
    void (*plant)(const Sandbox& box, const std::string& target, const std::string& name);
};
extern const std::vector<Plant> kPlants;

// How the program is started. It always starts with the default action for
// every signal, as a judge would start it, whatever the test process has set.
struct Options {
    std::string stdoutPath;              // empty: captured into Result::out
    bool stdoutReaderGone = false;       // standard output a pipe whose reading end is closed
    std::optional<rlim_t> fileSize;      // RLIMIT_FSIZE, in bytes
    std::optional<rlim_t> addressSpace;  // RLIMIT_AS, in bytes
    int timeoutSeconds = 60;             // then the run throws: a hang fails the case
};

// Waits for the process `pid`, the leader of its own process group, and
// returns its wait status; after `seconds` kills the group and throws, so
// that a program that hangs fails its case, not the whole run.
int waitFor(pid_t pid, int seconds);

// Runs the configured program with `args` in `box`'s directory.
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

// The configured program path, and true when a launcher is set.
const std::string& program();
bool launched();

// Called by the harness's main with the process arguments.
void configure(int& argc, char** argv);

}  // namespace blackbox
