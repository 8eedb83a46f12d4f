/*
 * Starts a checker executable in a child process, collects its exit status and both output
 * streams, and supplies the test binary's main. The folder, suffix and launcher live in variables
 * that configure fills from the command line, so it has to come before the first call to run. run
 * then builds the command, forks, sends the child's streams to files in the scratch directory,
 * waits with a time limit and reads the files back.
 */
#include "judge_call.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace judgecall {
namespace {

std::string bin, suffix;
std::vector<std::string> launcher;

}  // namespace

void configure(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--bin=", 0) == 0) {
            // Made absolute because the child changes to the scratch directory before the program
            // starts; a relative folder would then point elsewhere.
            bin = std::filesystem::absolute(arg.substr(6)).string();
        } else if (arg.rfind("--suffix=", 0) == 0) {
            suffix = arg.substr(9);
        } else if (arg.rfind("--launcher=", 0) == 0) {
            std::istringstream words(arg.substr(11));
            launcher.assign(std::istream_iterator<std::string>(words), {});
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    // The arguments not taken have moved down, so the list is ended again at its new length.
    argv[argc] = nullptr;
    if (bin.empty()) throw std::runtime_error("missing --bin=DIR");
}

bool windowsPrograms() {
    return suffix == ".exe";
}
const std::string& binDir() {
    return bin;
}

Outcome run(const Scratch& scratch, const std::string& program,
            const std::vector<std::string>& args, const std::string& stdinName) {
    std::vector<std::string> words = launcher;
    words.push_back(bin + "/" + program + suffix);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into `words`, which must not change until execvp has used them.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string outPath = scratch.path(".stdout"), errPath = scratch.path(".stderr");
    const std::string inPath = stdinName.empty() ? "/dev/null" : scratch.path(stdinName);
    const std::string dir = scratch.path("");

    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::setpgid(0, 0);
        // _exit and not exit: the child is a copy of the test process and must not run its exit
        // handlers or flush its buffers.
        if (::chdir(dir.c_str()) != 0) _exit(127);
        int in = ::open(inPath.c_str(), O_RDONLY);
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // The program's standard error is compared byte for byte: the
        // launcher's own notes (Wine's) must stay out of it.
        if (!launcher.empty()) ::setenv("WINEDEBUG", "-all", 1);
        ::execvp(argv[0], argv.data());
        _exit(127);
    }
    // A checker that hangs fails its case, not the whole run.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child runs, so the loop can watch the deadline.
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            throw std::runtime_error("program timed out");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Outcome outcome;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = scratch.read(".stdout");
    outcome.err = scratch.read(".stderr");
    // Removed only after reading, so that later checks of the directory do not meet these two
    // files.
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return outcome;
}

}  // namespace judgecall

int main(int argc, char** argv) {
    // GoogleTest goes first and takes its own flags out of argv; configure then takes the rest it
    // knows.
    testing::InitGoogleTest(&argc, argv);
    judgecall::configure(argc, argv);
    return RUN_ALL_TESTS();
}
