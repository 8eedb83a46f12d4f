// SPDX-License-Identifier: MIT
// The Windows layer's own handling of what its calls can do, each injected by
// replacing an entry of the call table (windows_calls.h), and its refusal of
// planted names, on real files. Plain C++ with no test framework; runs under
// Wine in the Windows build.
#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>

#include "platform/platform.h"
#include "platform/testing/plain_checks.h"
#include "platform/windows_calls.h"

namespace {

using plain::expect;
using plain::read;
using plain::write;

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

// The machine's refusals of an opening or of gridflip's look-up are a
// MachineFault, any other failure no file.
void machineErrorsAreMachineFaults() {
    static DWORD error;
    write("ans.txt", "1 2");
    FakeCalls fake;
    platform::windows::calls.createFile = [](const wchar_t*, DWORD, DWORD, DWORD, DWORD) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    };
    platform::windows::calls.getFileAttributes = [](const wchar_t*) {
        SetLastError(error);
        return INVALID_FILE_ATTRIBUTES;
    };
    // Whether the call found a file, for each of the two.
    bool (*const attempts[])() = {[] { return io()->openRead("ans.txt") != nullptr; },
                                  [] { return io()->isFile("ans.txt"); }};
    for (auto attempt : attempts) {
        for (DWORD e : {ERROR_TOO_MANY_OPEN_FILES, ERROR_NOT_ENOUGH_MEMORY, ERROR_OUTOFMEMORY,
                        ERROR_NO_SYSTEM_RESOURCES}) {
            error = e;
            bool thrown = false;
            try {
                attempt();
            } catch (const platform::MachineFault&) {
                thrown = true;
            }
            expect(thrown, "machine error: a MachineFault");
        }
        for (DWORD e : {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
                        ERROR_SHARING_VIOLATION}) {
            error = e;
            expect(!attempt(), "file error: no file");
        }
    }
}

// A read the device or the network failed says why; one the file refused
// (a locked range, no right to read) does not.
void readFaultsSayWhy() {
    static DWORD error;
    write("ans.txt", "1 2");
    FakeCalls fake;
    platform::windows::calls.readFile = [](HANDLE, void*, DWORD, DWORD* got) {
        *got = 0;
        SetLastError(error);
        return FALSE;
    };
    const std::pair<DWORD, bool> cases[] = {
        {ERROR_CRC, true},
        {ERROR_IO_DEVICE, true},
        {ERROR_NETNAME_DELETED, true},
        {ERROR_NOT_READY, true},
        {ERROR_NOT_ENOUGH_MEMORY, true},
        {ERROR_LOCK_VIOLATION, false},
        {ERROR_ACCESS_DENIED, false},
    };
    for (const auto& [e, machine] : cases) {
        error = e;
        auto in = io()->openRead("ans.txt");
        char buffer[4];
        expect(in && in->read(buffer, sizeof buffer) == -1, "read fault: the read fails");
        if (in)
            expect(in->machineFault() == (machine ? "Windows error " + std::to_string(e) : ""),
                   machine ? "read fault: the machine's, said" : "read fault: the file's, unsaid");
    }
}

// A close that fails (a failed write-back) leaves the file empty, by each
// way a result file is opened.
void failedCloseLeavesNothing() {
    static bool failNext;
    FakeCalls fake;
    platform::windows::calls.closeHandle = [](HANDLE h) {
        BOOL closed = realCalls.closeHandle(h);
        if (!failNext) return closed;
        failNext = false;
        SetLastError(ERROR_NETNAME_DELETED);
        return FALSE;
    };
    const char* const names[] = {"report", "result.txt", "judgemessage.txt"};
    for (int way = 0; way < 3; ++way) {
        const char* name = names[way];
        std::unique_ptr<platform::OutputFile> out =
            way == 0   ? io()->create(name)
            : way == 1 ? io()->createTarget(name, platform::NamedBy::judge, {}).file
                       : io()->createTarget(name, platform::NamedBy::program, {}).file;
        expect(out && out->write(" 5 - a verdict\r\n"), "failed close: written");
        if (!out) continue;
        failNext = true;
        expect(!out->close(), "failed close: close says it failed");
        expect(read(name).empty(), "failed close: the file is empty");
    }
}

// A file the program holds open for writing cannot be opened by a denyWrite
// reader (linematch) until it is closed.
void aFileHeldForWritingCannotBeRead() {
    auto deny = platform::systemIo(platform::Sharing::denyWrite, "linematch.exe");
    auto report = deny->create("report");
    expect(report != nullptr, "held: report created");
    if (!report) return;
    expect(deny->openRead("report") == nullptr, "held: report cannot be read meanwhile");
    expect(report->write("0 - x\r\n") && report->close(), "held: report written");
    expect(deny->openRead("report") != nullptr, "held: report readable once closed");
}

// The look-up that tells a result file from the test's own files refused by
// the machine: nothing is written.
void aTargetThatCannotBeToldFromTheTestsFilesIsNotWritten() {
    write("ans.txt", "1 2");
    FakeCalls fake;
    platform::windows::calls.createFile = [](const wchar_t* path, DWORD access, DWORD share,
                                             DWORD disposition, DWORD flags) {
        if (access == 0) {  // the look-up of an own file's identity
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return INVALID_HANDLE_VALUE;
        }
        return realCalls.createFile(path, access, share, disposition, flags);
    };
    platform::OwnFiles own{{"ans.txt"}};
    for (platform::NamedBy namedBy : {platform::NamedBy::judge, platform::NamedBy::program}) {
        platform::Target target = io()->createTarget("ans.txt", namedBy, own);
        expect(target.refusal == platform::Target::Refusal::cannotOpen,
               "untold target: cannot be opened");
        expect(read("ans.txt") == "1 2", "untold target: the answer unchanged");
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
    readFaultsSayWhy();
    failedCloseLeavesNothing();
    aFileHeldForWritingCannotBeRead();
    aTargetThatCannotBeToldFromTheTestsFilesIsNotWritten();
    for (const char* name :
         {"report", "answer.txt", "ans.txt", "result.txt", "stdout.txt", "judgemessage.txt"})
        DeleteFileA(name);
    SetCurrentDirectoryA(folder);
    RemoveDirectoryA(work.c_str());
    return plain::summary();
}
