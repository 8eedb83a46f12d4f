// SPDX-License-Identifier: MIT
// Windows side of the platform interface: Win32 file handles (through the
// table in windows_calls.h), so that each program chooses how its files are
// shared and no C runtime text translation applies.
#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/windows_calls.h"

namespace platform {
namespace windows {

SystemCalls calls = {
    [](const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
        return CreateFileW(path, access, share, nullptr, disposition, flags, nullptr);
    },
    [](HANDLE h, void* buffer, DWORD size, DWORD* got) {
        return ReadFile(h, buffer, size, got, nullptr);
    },
    [](HANDLE h, const void* bytes, DWORD size, DWORD* done) {
        return WriteFile(h, bytes, size, done, nullptr);
    },
    [](HANDLE h, BY_HANDLE_FILE_INFORMATION* info) { return GetFileInformationByHandle(h, info); },
    [](HANDLE h) { return GetFileType(h); },
    [](HANDLE h, LARGE_INTEGER distance, LARGE_INTEGER* position, DWORD method) {
        return SetFilePointerEx(h, distance, position, method);
    },
    [](HANDLE h) { return SetEndOfFile(h); },
    [](HANDLE h) { return CloseHandle(h); },
    [](DWORD which) { return GetStdHandle(which); },
    [](const wchar_t* path) { return GetFileAttributesW(path); },
};

}  // namespace windows

namespace {

using windows::calls;

// A build with CHECKERS_TRACE_CALLS names on standard error every call the
// layer gives up on, with its error code: the record a stress run needs to
// tell a fault of ours from one of the system's.
void trace([[maybe_unused]] const char* call) {
#ifdef CHECKERS_TRACE_CALLS
    DWORD error = GetLastError();
    char line[96];
    int n = std::snprintf(line, sizeof line, "platform: %s failed, error %lu\r\n", call,
                          static_cast<unsigned long>(error));
    DWORD done = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(n), &done, nullptr);
    SetLastError(error);
#endif
}

// The wide form of a path in the ANSI code page, as the ...A calls read it; a
// long one becomes an extended-length absolute path so that its length does
// not matter.
std::wstring widePath(const std::string& path) {
    int n = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), n);
    if (wide.size() < MAX_PATH - 12) return wide;
    DWORD need = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (need == 0) return wide;
    std::wstring full(need, L'\0');
    full.resize(GetFullPathNameW(wide.c_str(), need, full.data(), nullptr));
    if (full.rfind(L"\\\\?\\", 0) == 0) return full;
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// The errors by which the machine, not the file, refuses an opening.
bool isMachineError(DWORD error) {
    return error == ERROR_TOO_MANY_OPEN_FILES || error == ERROR_NOT_ENOUGH_MEMORY ||
           error == ERROR_OUTOFMEMORY || error == ERROR_NO_SYSTEM_RESOURCES;
}

// The errors by which the machine, not the file, fails a read: the disk, the
// device or the network failed, or the system had no memory for it.
bool isReadFault(DWORD error) {
    switch (error) {
        case ERROR_CRC:
        case ERROR_IO_DEVICE:
        case ERROR_READ_FAULT:
        case ERROR_SECTOR_NOT_FOUND:
        case ERROR_NOT_READY:
        case ERROR_GEN_FAILURE:
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_NETNAME_DELETED:
        case ERROR_UNEXP_NET_ERR:
        case ERROR_SEM_TIMEOUT:
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
        case ERROR_NO_SYSTEM_RESOURCES:
        case ERROR_WORKING_SET_QUOTA:
            return true;
        default:
            return false;
    }
}

std::string windowsError(DWORD error) {
    return "Windows error " + std::to_string(error);
}

[[noreturn]] void throwMachineFault(const std::string& path, DWORD error) {
    throw MachineFault("cannot open " + path + ": " + windowsError(error));
}

bool isDiskFile(HANDLE h) {
    return calls.getFileType(h) == FILE_TYPE_DISK;
}

// Moves to `offset` from the start and makes it the end of the file.
bool cutAt(HANDLE h, LONGLONG offset) {
    LARGE_INTEGER at;
    at.QuadPart = offset;
    return calls.setFilePointerEx(h, at, nullptr, FILE_BEGIN) && calls.setEndOfFile(h);
}

class WindowsInput final : public InputFile {
  public:
    // `owned`: closed at the end (standard input is not).
    WindowsInput(HANDLE h, bool owned) : h_(h), owned_(owned) {}
    ~WindowsInput() override {
        if (owned_) calls.closeHandle(h_);
    }
    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD got = 0;
        if (!calls.readFile(h_, buffer, want, &got)) {
            if (GetLastError() == ERROR_BROKEN_PIPE) return 0;  // the writer has gone: the end
            error_ = GetLastError();
            trace("ReadFile");
            return -1;
        }
        return static_cast<std::ptrdiff_t>(got);
    }
    std::string machineFault() const override {
        return isReadFault(error_) ? windowsError(error_) : std::string();
    }

  private:
    HANDLE h_;
    bool owned_;
    DWORD error_ = ERROR_SUCCESS;
};

// Writes until all of `bytes` is out or a write fails; a write that takes
// nothing is a failure too. Returns the count written.
std::size_t writeAll(HANDLE h, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t left = bytes.size() - done;
        DWORD want = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
        DWORD n = 0;
        if (!calls.writeFile(h, bytes.data() + done, want, &n) || n == 0) {
            trace("WriteFile");
            break;
        }
        done += n;
    }
    return done;
}

// What identifies a file whatever its name: its volume and its index there.
struct Identity {
    DWORD volume = 0, high = 0, low = 0;
    bool operator==(const Identity&) const = default;
};

Identity identityOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

bool identify(HANDLE h, Identity& id) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!calls.getFileInformationByHandle(h, &info)) return false;
    id = identityOf(info);
    return true;
}

// How a result file can be found again should its close fail: its path, its
// identity, and whether the path may lead through a link.
struct Origin {
    explicit Origin(std::wstring wide) : path(std::move(wide)) {}
    std::wstring path;
    Identity id;
    bool known = false;  // a disk file whose identity was read
    bool follow = false;
};

class WindowsOutput final : public OutputFile {
  public:
    WindowsOutput(HANDLE h, Origin origin) : h_(h), origin_(std::move(origin)) {}
    ~WindowsOutput() override {
        if (h_ != INVALID_HANDLE_VALUE) calls.closeHandle(h_);
    }
    bool write(std::string_view bytes) override {
        if (h_ == INVALID_HANDLE_VALUE || failed_) return false;
        if (writeAll(h_, bytes) == bytes.size()) return true;
        // The start of a verdict line can read as a whole one ("10 -"): leave
        // nothing of it.
        failed_ = true;
        if (isDiskFile(h_) && !cutAt(h_, 0)) trace("SetEndOfFile");
        return false;
    }
    bool close() override {
        if (h_ == INVALID_HANDLE_VALUE) return false;
        HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        if (!calls.closeHandle(h)) {
            trace("CloseHandle");
            emptyAgain();
            return false;
        }
        return !failed_;
    }

  private:
    // As on POSIX: a failed close may be a failed write-back, so the file is
    // emptied, through a new handle that is checked to be this very file.
    void emptyAgain() {
        if (!origin_.known) return;
        DWORD flags = FILE_ATTRIBUTE_NORMAL | (origin_.follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
        HANDLE h = calls.createFile(origin_.path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    OPEN_EXISTING, flags);
        if (h == INVALID_HANDLE_VALUE) {
            trace("CreateFileW (emptying after a failed close)");
            return;
        }
        Identity now;
        if (identify(h, now) && now == origin_.id && isDiskFile(h) && !cutAt(h, 0))
            trace("SetEndOfFile");
        calls.closeHandle(h);
    }

    HANDLE h_;
    Origin origin_;
    bool failed_ = false;
};

// A standard handle the process was started without.
bool missing(HANDLE h) {
    return h == nullptr || h == INVALID_HANDLE_VALUE;
}

class WindowsIo final : public Io {
  public:
    WindowsIo(DWORD share, const char* argv0) : share_(share), argv0_(argv0 ? argv0 : "") {}

    std::unique_ptr<InputFile> openRead(const std::string& path) override {
        // Without FILE_FLAG_BACKUP_SEMANTICS a directory cannot be opened;
        // without FILE_SHARE_WRITE a file someone holds open for writing cannot.
        HANDLE h = calls.createFile(widePath(path).c_str(), GENERIC_READ, share_, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN);
        if (h == INVALID_HANDLE_VALUE) {
            DWORD error = GetLastError();
            if (isMachineError(error)) throwMachineFault(path, error);
            return nullptr;
        }
        return std::make_unique<WindowsInput>(h, true);
    }

    bool isFile(const std::string& path) override {
        DWORD attributes = calls.getFileAttributes(widePath(path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
        DWORD error = GetLastError();
        if (isMachineError(error)) throwMachineFault(path, error);
        return false;
    }

    // As on POSIX: whoever may write in the working folder may have planted a
    // link named like the file. The name itself is opened, not what a link
    // points to (FILE_FLAG_OPEN_REPARSE_POINT), without emptying it
    // (OPEN_ALWAYS); only a file with one name and no reparse point is then
    // emptied.
    std::unique_ptr<OutputFile> create(const std::string& path) override {
        Origin origin{widePath(path)};
        HANDLE h =
            calls.createFile(origin.path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, share_,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
        if (h == INVALID_HANDLE_VALUE) {
            trace("CreateFileW");
            return nullptr;
        }
        bool lone = isLoneDiskFile(h, origin);
        if (!lone) trace("GetFileInformationByHandle (links, reparse point or device)");
        return emptied(h, lone, std::move(origin));
    }

    Target createTarget(const std::string& path, NamedBy namedBy, const OwnFiles& own) override {
        Origin origin{widePath(path)};
        if (namedBy == NamedBy::program) {
            HANDLE h =
                calls.createFile(origin.path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, share_,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
            if (h == INVALID_HANDLE_VALUE) return {nullptr, Target::Refusal::cannotOpen};
            if (Kin kin = kinOf(h, own); kin != Kin::none) return refuse(h, kin);
            bool lone = isLoneDiskFile(h, origin);
            return result(emptied(h, lone, std::move(origin)));
        }
        // The judge's own path may be a device (NUL, CON) or a link: taken as
        // it stands, and only a disk file is emptied.
        origin.follow = true;
        HANDLE h = calls.createFile(origin.path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                                    share_, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
        if (h == INVALID_HANDLE_VALUE) {
            trace("CreateFileW");
            return {nullptr, Target::Refusal::cannotOpen};
        }
        if (Kin kin = kinOf(h, own, &origin); kin != Kin::none) return refuse(h, kin);
        if (!isDiskFile(h))
            return {std::make_unique<WindowsOutput>(h, std::move(origin)), Target::Refusal::none};
        return result(emptied(h, true, std::move(origin)));
    }

    bool writeStdout(std::string_view bytes) override {
        HANDLE h = calls.getStdHandle(STD_OUTPUT_HANDLE);
        if (missing(h)) return false;
        LARGE_INTEGER start{}, here{};
        bool disk = isDiskFile(h) && calls.setFilePointerEx(h, here, &start, FILE_CURRENT);
        std::size_t done = writeAll(h, bytes);
        if (done == bytes.size()) return true;
        // As on POSIX: what the failed call wrote is taken back, so a judge
        // reading the file finds no cut-off line.
        if (disk && done > 0 && !cutAt(h, start.QuadPart)) trace("SetEndOfFile");
        return false;
    }

    std::string programName() override {
        std::string path(MAX_PATH, '\0');
        for (;;) {
            DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
            if (n == 0) {
                path = argv0_;
                break;
            }
            if (n < path.size()) {
                path.resize(n);
                break;
            }
            path.resize(path.size() * 2);
        }
        std::size_t slash = path.find_last_of("\\/");
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    std::uint32_t imageOffset(const void* code) override {
        auto base = reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(code) - base);
    }

  private:
    // A disk file with one name and no reparse point; its identity goes into
    // `origin`.
    static bool isLoneDiskFile(HANDLE h, Origin& origin) {
        BY_HANDLE_FILE_INFORMATION info;
        if (!calls.getFileInformationByHandle(h, &info)) return false;
        origin.id = identityOf(info);
        origin.known = true;
        return info.nNumberOfLinks == 1 &&
               !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && isDiskFile(h);
    }

    // Empties the file just opened when `accepted`, else closes it.
    static std::unique_ptr<OutputFile> emptied(HANDLE h, bool accepted, Origin origin) {
        if (!accepted || !cutAt(h, 0)) {
            if (accepted) trace("SetEndOfFile");
            calls.closeHandle(h);
            return nullptr;
        }
        return std::make_unique<WindowsOutput>(h, std::move(origin));
    }

    static Target result(std::unique_ptr<OutputFile> file) {
        Target target;
        target.file = std::move(file);
        if (!target.file) target.refusal = Target::Refusal::cannotOpen;
        return target;
    }

    // Whether the target is one of the test's own files, as on POSIX;
    // `origin`: where the target's identity goes, when it has one.
    enum class Kin { none, own, unknown };
    Kin kinOf(HANDLE target, const OwnFiles& own, Origin* origin = nullptr) {
        Identity id;
        if (!identify(target, id)) return Kin::none;  // a device: no file of the test's
        if (origin) {
            origin->id = id;
            origin->known = true;
        }
        for (const std::string& path : own.paths) {
            // No access asked: this only reads what the file is.
            HANDLE h = calls.createFile(widePath(path).c_str(), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
            if (h == INVALID_HANDLE_VALUE) {
                if (isMachineError(GetLastError())) return Kin::unknown;
                continue;
            }
            Identity other;
            bool same = identify(h, other) && other == id;  // a device has no identity
            calls.closeHandle(h);
            if (same) return Kin::own;
        }
        Identity input;
        HANDLE in = calls.getStdHandle(STD_INPUT_HANDLE);
        return own.standardInput && !missing(in) && identify(in, input) && input == id ? Kin::own
                                                                                       : Kin::none;
    }

    static Target refuse(HANDLE h, Kin kin) {
        calls.closeHandle(h);
        return {nullptr, kin == Kin::own ? Target::Refusal::ownFile : Target::Refusal::cannotOpen};
    }

    DWORD share_;
    std::string argv0_;
};

class WindowsStreams final : public Streams {
  public:
    std::unique_ptr<InputFile> openStdin() override {
        HANDLE h = calls.getStdHandle(STD_INPUT_HANDLE);
        if (missing(h)) throw MachineFault("standard input was closed when the checker started");
        return std::make_unique<WindowsInput>(h, false);
    }
    bool writeStderr(std::string_view bytes) override {
        HANDLE h = calls.getStdHandle(STD_ERROR_HANDLE);
        return !missing(h) && writeAll(h, bytes) == bytes.size();
    }
};

}  // namespace

// Win32 handles are not small numbers taken lowest first: no file opened
// later can land in a missing standard handle's place, and a missing one is
// seen as missing wherever it is used.
std::unique_ptr<Io> systemIo(Sharing sharing, const char* argv0) {
    DWORD share =
        sharing == Sharing::readWrite ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
    return std::make_unique<WindowsIo>(share, argv0);
}

Streams& systemStreams() {
    static WindowsStreams streams;
    return streams;
}

std::vector<std::string> commandArguments(int, char**) {
    std::vector<std::string> words = splitCommandLine(GetCommandLineA());
    if (!words.empty()) words.erase(words.begin());  // the program's name
    return words;
}

// The C runtime has already expanded wildcards (see wildcards.cpp).
std::vector<std::string> expandedArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace platform

#endif  // _WIN32
