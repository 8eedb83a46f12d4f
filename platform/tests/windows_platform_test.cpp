// SPDX-License-Identifier: MIT
// The Windows layer's own handling of what its calls can do, each injected by
// replacing an entry of the call table (windows_calls.h), and its refusal of
// planted names, on real files. Plain C++ with no test framework; runs under
// Wine in the Windows build.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/platform.h"
#include "platform/windows_calls.h"

namespace {

int passed = 0, failed = 0;

void expect(bool ok, const char* what) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAIL %s\n", what);
    }
}

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

using platform::windows::SystemCalls;

// Puts the real calls back at the end of a case.
struct FakeCalls {
    SystemCalls real = platform::windows::calls;
    ~FakeCalls() { platform::windows::calls = real; }
};

SystemCalls realCalls = platform::windows::calls;
DWORD roomLeft = 0;  // bytes before writes fail as on a full disk

BOOL writeUntilFull(HANDLE h, const void* bytes, DWORD size, DWORD* done) {
    if (roomLeft == 0) {
        *done = 0;
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    DWORD n = size < roomLeft ? size : roomLeft;
    BOOL ok = realCalls.writeFile(h, bytes, n, done);
    roomLeft -= *done;
    return ok;
}

std::unique_ptr<platform::Io> io() {
    return platform::systemIo(platform::Sharing::readWrite, "check.exe");
}

// A write cut short by a full disk leaves "report" empty and refuses the rest.
void shortWriteLeavesNothing() {
    write("report", "an old verdict\r\n");
    FakeCalls fake;
    platform::windows::calls.writeFile = writeUntilFull;
    roomLeft = 4;
    auto out = io()->create("report");
    expect(out != nullptr, "short write: report created");
    if (!out) return;
    expect(!out->write("10 - OK\r\n"), "short write: the write fails");
    roomLeft = 100;
    expect(!out->write("10 - OK\r\n"), "short write: nothing more after a failure");
    expect(!out->close(), "short write: close says it failed");
    expect(read("report").empty(), "short write: report is empty");
}

// On standard output, a file, only the failed call's own bytes are taken back.
void standardOutputGivesBackItsBytes() {
    write("stdout.txt", "judge's line\r\n");
    HANDLE file =
        CreateFileA("stdout.txt", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER end{};
    SetFilePointerEx(file, end, nullptr, FILE_END);
    HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, file);
    bool written;
    {
        FakeCalls fake;
        platform::windows::calls.writeFile = writeUntilFull;
        roomLeft = 4;
        written = io()->writeStdout(" 5 - OK\r\n");
    }
    SetStdHandle(STD_OUTPUT_HANDLE, saved);
    CloseHandle(file);
    expect(!written, "stdout: the write fails");
    expect(read("stdout.txt") == "judge's line\r\n", "stdout: only its own bytes taken back");
}

// "report" as a second name of the answer is refused, and the answer kept.
void hardLinkIsRefused() {
    write("answer.txt", "42 17");
    DeleteFileA("report");
    expect(CreateHardLinkA("report", "answer.txt", nullptr) != 0, "hard link: made");
    expect(io()->create("report") == nullptr, "hard link: refused");
    expect(read("answer.txt") == "42 17", "hard link: the answer unchanged");
    DeleteFileA("report");
}

// A result file the judge names is refused when it is one of the test's
// files by another name, and written anywhere else, a device included.
void judgeNamedTargets() {
    write("ans.txt", "1 2");
    DeleteFileA("result.txt");
    CreateHardLinkA("result.txt", "ans.txt", nullptr);
    platform::OwnFiles own{{"in.txt", "out.txt", "ans.txt"}};
    platform::Target linked = io()->createTarget("result.txt", platform::NamedBy::judge, own);
    expect(linked.refusal == platform::Target::Refusal::ownFile, "target: a hard link refused");
    platform::Target same = io()->createTarget(".\\ans.txt", platform::NamedBy::judge, own);
    expect(same.refusal == platform::Target::Refusal::ownFile, "target: another spelling refused");
    expect(read("ans.txt") == "1 2", "target: the answer unchanged");
    DeleteFileA("result.txt");
    platform::Target nul = io()->createTarget("NUL", platform::NamedBy::judge, own);
    expect(nul.file && nul.file->write("ok") && nul.file->close(), "target: NUL written");
    write("result.txt", "an old and longer result");
    platform::Target fresh = io()->createTarget("result.txt", platform::NamedBy::judge, own);
    expect(fresh.file && fresh.file->write("ok") && fresh.file->close(), "target: file written");
    expect(read("result.txt") == "ok", "target: file emptied first");
}

// The machine's refusals are a MachineFault, any other failure no file.
void machineErrorsAreMachineFaults() {
    static DWORD error;
    FakeCalls fake;
    platform::windows::calls.createFile = [](const wchar_t*, DWORD, DWORD, DWORD, DWORD) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    };
    for (DWORD e : {ERROR_TOO_MANY_OPEN_FILES, ERROR_NOT_ENOUGH_MEMORY, ERROR_OUTOFMEMORY,
                    ERROR_NO_SYSTEM_RESOURCES}) {
        error = e;
        bool thrown = false;
        try {
            io()->openRead("ans.txt");
        } catch (const platform::MachineFault&) {
            thrown = true;
        }
        expect(thrown, "machine error: a MachineFault");
    }
    for (DWORD e : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}) {
        error = e;
        expect(io()->openRead("ans.txt") == nullptr, "file error: no file");
    }
}

}  // namespace

int main() {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    std::string work = std::string(folder) + "windows_platform_test";
    CreateDirectoryA(work.c_str(), nullptr);
    SetCurrentDirectoryA(work.c_str());
    shortWriteLeavesNothing();
    standardOutputGivesBackItsBytes();
    hardLinkIsRefused();
    judgeNamedTargets();
    machineErrorsAreMachineFaults();
    for (const char* name : {"report", "answer.txt", "ans.txt", "result.txt", "stdout.txt"})
        DeleteFileA(name);
    SetCurrentDirectoryA(folder);
    RemoveDirectoryA(work.c_str());
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
