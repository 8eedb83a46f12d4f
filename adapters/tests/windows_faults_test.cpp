// SPDX-License-Identifier: MIT
// The machine failing a run on Windows, each fault put in place of one Win32
// call (platform/windows_calls.h) on real files, in-process: every form gives
// its judge error with the reason for a read the device failed, and a verdict
// file whose close fails is left empty. Plain C++ with no test framework;
// runs under Wine in the Windows build.
#include <windows.h>

#include <string>
#include <vector>

#include "adapters/testing/real_files.h"
#include "platform/testing/plain_checks.h"
#include "platform/windows_calls.h"

namespace {

using namespace realfiles;
using plain::expect;
using plain::read;
using plain::write;
using platform::windows::SystemCalls;

enum class Call { read, close };

// The one fault of a run: the first `call` on the handle of the file named
// `name` (standard input when empty) fails with `error`.
SystemCalls real = platform::windows::calls;
std::wstring faultName;
Call faultCall = Call::read;
DWORD faultError = 0;
HANDLE faultyHandle = INVALID_HANDLE_VALUE;
bool faultMet = false;

bool hits(HANDLE h, Call call) {
    if (faultMet || h != faultyHandle || call != faultCall) return false;
    faultMet = true;
    return true;
}

bool endsWith(const std::wstring& path, const std::wstring& name) {
    return path.size() >= name.size() &&
           path.compare(path.size() - name.size(), name.size(), name) == 0;
}

// Puts the fault in place for its lifetime.
struct Injected {
    Injected(const std::string& name, Call call, DWORD error, HANDLE stdinHandle) {
        faultName.assign(name.begin(), name.end());
        faultCall = call;
        faultError = error;
        faultMet = false;
        faultyHandle = name.empty() ? stdinHandle : INVALID_HANDLE_VALUE;
        SystemCalls& calls = platform::windows::calls;
        calls.createFile = [](const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
                              DWORD flags) {
            HANDLE h = real.createFile(path, access, share, disposition, flags);
            // Only an opening that reads or writes: the identity probes ask
            // for no access.
            if (h != INVALID_HANDLE_VALUE && access != 0 && !faultName.empty() &&
                endsWith(path, faultName))
                faultyHandle = h;
            return h;
        };
        calls.readFile = [](HANDLE h, void* buffer, DWORD size, DWORD* got) {
            if (!hits(h, Call::read)) return real.readFile(h, buffer, size, got);
            *got = 0;
            SetLastError(faultError);
            return FALSE;
        };
        calls.closeHandle = [](HANDLE h) {
            BOOL closed = real.closeHandle(h);  // the handle is gone either way
            if (!hits(h, Call::close)) return closed;
            SetLastError(faultError);
            return FALSE;
        };
    }
    ~Injected() { platform::windows::calls = real; }
};

// Standard input on the file "out" for the lifetime of the object.
struct StdinFromOut {
    HANDLE saved = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE file = CreateFileA("out", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    StdinFromOut() { SetStdHandle(STD_INPUT_HANDLE, file); }
    ~StdinFromOut() {
        SetStdHandle(STD_INPUT_HANDLE, saved);
        CloseHandle(file);
    }
};

void layOut(const Program& p) {
    write("in", p.input);
    write("out", p.output);
    write("ans", p.answer);
    CreateDirectoryA("fb", nullptr);
}

// Every file each program reads, in every form: a read the device failed is
// a judge error naming the file and the error.
void readFaultsAreJudgeErrors() {
    for (const Program& p : kPrograms) {
        for (const adapters::Convention* c : kConventions) {
            layOut(p);
            std::vector<std::string> files = {"out", "ans"};
            if (p.readsInput) files.push_back("in");
            for (const std::string& file : files) {
                for (DWORD error : {ERROR_CRC, ERROR_IO_DEVICE}) {
                    const bool fromStdin = c == &adapters::kattis && file == "out";
                    const std::string row = std::string(p.name) + "-" + c->name + ", " + file +
                                            ", error " + std::to_string(error);
                    auto system = platform::systemIo(platform::Sharing::readWrite, p.name);
                    CapturedIo io(*system);
                    CapturedStreams streams;
                    StdinFromOut input;
                    int status;
                    {
                        Injected fault(fromStdin ? "" : file, Call::read, error, input.file);
                        status = adapters::run(*c, p.judge, p.name, arguments(*c, ""), io, streams);
                        expect(faultMet, row + ": the fault met");
                    }
                    const std::string reason = "cannot read " +
                                               (fromStdin ? "standard input" : file) +
                                               ": Windows error " + std::to_string(error);
                    expect(status == c->failStatus, row + ": the fail status");
                    expect(io.out.empty(), row + ": nothing on standard output");
                    expect(streams.err.find(reason) != std::string::npos, row + ": the reason");
                }
            }
        }
    }
}

// A verdict file whose close fails is left empty, and the status says so.
void aFailedCloseLeavesNothing() {
    for (const VerdictFile& c : kVerdictFiles) {
        layOut(kPrograms[2]);
        write("out", "1 2 4\n");  // a wrong answer: every form writes its file
        auto system = platform::systemIo(
            c.run == linematch::run ? platform::Sharing::denyWrite : platform::Sharing::readWrite,
            "check");
        CapturedIo io(*system);
        CapturedStreams streams;
        StdinFromOut input;
        int status;
        {
            Injected fault(c.file, Call::close, ERROR_NETNAME_DELETED, input.file);
            if (c.convention) {
                std::vector<std::string> args = arguments(*c.convention, "");
                args.insert(args.end(), c.extra.begin(), c.extra.end());
                status = adapters::run(*c.convention, check::judge, "check", args, io, streams);
            } else {
                status = c.run({"10", "in", "out", "ans"}, io);
            }
            expect(faultMet, std::string(c.what) + ": the fault met");
        }
        expect(status == c.status, std::string(c.what) + ": the failure status");
        expect(read(c.file).empty(), std::string(c.what) + ": the file is empty");
        if (c.convention)
            expect(streams.err.find(std::string("cannot write ") + c.file) != std::string::npos,
                   std::string(c.what) + ": the reason");
    }
}

}  // namespace

int main() {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    std::string work = std::string(folder) + "windows_faults_test";
    CreateDirectoryA(work.c_str(), nullptr);
    SetCurrentDirectoryA(work.c_str());
    readFaultsAreJudgeErrors();
    aFailedCloseLeavesNothing();
    for (const char* name : {"in", "out", "ans", "res", "report", "fb/judgemessage.txt"})
        DeleteFileA(name);
    RemoveDirectoryA("fb");
    SetCurrentDirectoryA(folder);
    RemoveDirectoryA(work.c_str());
    return plain::summary();
}
