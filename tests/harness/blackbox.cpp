#include "tests/harness/blackbox.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace blackbox {
namespace {

std::string programPath;
std::vector<std::string> launcherWords;

std::vector<std::string> splitWords(const std::string& text) {
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

}  // namespace

void configure(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--program=", 0) == 0)
            programPath = std::filesystem::absolute(arg.substr(10)).string();
        else if (arg.rfind("--launcher=", 0) == 0)
            launcherWords = splitWords(arg.substr(11));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    if (programPath.empty()) throw std::runtime_error("missing --program=PATH");
}

const std::string& program() {
    return programPath;
}
bool launched() {
    return !launcherWords.empty();
}

Sandbox::Sandbox() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "checker-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = tmpl;
}

Sandbox::~Sandbox() {
    std::error_code ignored;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(dir_, ignored);
}

void Sandbox::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + name);
}

std::string Sandbox::read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Sandbox::exists(const std::string& name) const {
    struct stat st;
    return ::lstat(path(name).c_str(), &st) == 0;
}

void Sandbox::mkdir(const std::string& name) const {
    std::filesystem::create_directories(path(name));
}

void Sandbox::symlink(const std::string& target, const std::string& name) const {
    std::filesystem::create_symlink(target, path(name));
}

void Sandbox::link(const std::string& target, const std::string& name) const {
    std::filesystem::create_hard_link(path(target), path(name));
}

void Sandbox::mkfifo(const std::string& name) const {
    std::filesystem::remove(path(name));
    if (::mkfifo(path(name).c_str(), 0666) != 0) throw std::runtime_error("mkfifo failed");
}

std::vector<std::string> Sandbox::list(const std::string& name) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path(name)))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<Plant> kPlants = {
    {"symbolic link", [](const Sandbox& box, const std::string& target,
                         const std::string& name) { box.symlink(target, name); }},
    {"hard link", [](const Sandbox& box, const std::string& target,
                     const std::string& name) { box.link(target, name); }},
    {"FIFO",
     [](const Sandbox& box, const std::string&, const std::string& name) { box.mkfifo(name); }},
};

int waitFor(pid_t pid, int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            throw std::runtime_error("program timed out");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return status;
}

Result run(const Sandbox& box, const std::vector<std::string>& args, const Options& options) {
    std::vector<std::string> words = launcherWords;
    words.push_back(programPath);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    int gone[2] = {-1, -1};  // a pipe nobody reads any more
    if (options.stdoutReaderGone) {
        if (::pipe(gone) != 0) throw std::runtime_error("pipe failed");
        ::close(gone[0]);
    }
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::setpgid(0, 0);
        for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (::chdir(box.dir().c_str()) != 0) _exit(127);
        int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        if (options.stdoutReaderGone) {
            ::dup2(gone[1], 1);
        } else if (options.stdoutPath.empty()) {
            ::dup2(pipeFds[1], 1);
        } else {
            int out = ::open(options.stdoutPath.c_str(), O_WRONLY);
            if (out < 0) _exit(127);
            ::dup2(out, 1);
        }
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        auto limit = [](int resource, const std::optional<rlim_t>& value) {
            if (!value) return;
            struct rlimit r = {*value, *value};
            if (::setrlimit(resource, &r) != 0) _exit(127);
        };
        limit(RLIMIT_FSIZE, options.fileSize);
        limit(RLIMIT_AS, options.addressSpace);
        ::execvp(argv[0], argv.data());
        _exit(127);
    }
    ::close(pipeFds[1]);
    if (gone[1] >= 0) ::close(gone[1]);

    // Read with a deadline: a checker that hangs must fail the case, not the run.
    Result result;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    char buffer[65536];
    bool open = true;
    int status = 0;
    bool reaped = false;
    while (true) {
        if (open) {
            ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n > 0) {
                result.out.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n == 0) open = false;
        }
        if (!reaped && ::waitpid(pid, &status, WNOHANG) == pid) reaped = true;
        if (reaped && !open) break;
        if (reaped) {
            // The child is gone; drain what is left, then stop.
            ssize_t n;
            while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
                result.out.append(buffer, static_cast<std::size_t>(n));
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ::close(pipeFds[0]);
            throw std::runtime_error("program timed out");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(pipeFds[0]);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

std::optional<Result> runShortOfMemory(
    const Sandbox& box, const std::vector<std::string>& args,
    const std::function<void(const Sandbox&)>& setUp,
    const std::function<bool(const Sandbox&, const Result&)>& works, rlim_t most) {
    const auto page = static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
    auto worksUnder = [&](rlim_t pages) {
        Sandbox scratch;
        setUp(scratch);
        Options options;
        options.addressSpace = pages * page;
        options.timeoutSeconds = 20;
        return works(scratch, run(scratch, args, options));
    };
    rlim_t fails = 0, holds = most / page;  // in pages
    if (!worksUnder(holds)) return std::nullopt;
    while (holds - fails > 1) {
        rlim_t middle = fails + (holds - fails) / 2;
        (worksUnder(middle) ? holds : fails) = middle;
    }
    setUp(box);
    Options options;
    options.addressSpace = (holds - 1) * page;
    return run(box, args, options);
}

}  // namespace blackbox
