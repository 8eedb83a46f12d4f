// Windows side of the platform interface: Win32 file handles, so that each
// program chooses how its files are shared and no C runtime text translation
// applies.
#ifdef _WIN32
#include <windows.h>

#include "platform/command_line.h"
#include "platform/platform.h"

namespace platform {
namespace {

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

class WindowsInput final : public InputFile {
  public:
    explicit WindowsInput(HANDLE h) : h_(h) {}
    ~WindowsInput() override { CloseHandle(h_); }
    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD got = 0;
        if (!ReadFile(h_, buffer, want, &got, nullptr))
            return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
        return static_cast<std::ptrdiff_t>(got);
    }

  private:
    HANDLE h_;
};

bool writeAll(HANDLE h, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD want = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
        DWORD done = 0;
        if (!WriteFile(h, bytes.data(), want, &done, nullptr) || done == 0) return false;
        bytes.remove_prefix(done);
    }
    return true;
}

class WindowsOutput final : public OutputFile {
  public:
    explicit WindowsOutput(HANDLE h) : h_(h) {}
    ~WindowsOutput() override {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    bool write(std::string_view bytes) override {
        return h_ != INVALID_HANDLE_VALUE && writeAll(h_, bytes);
    }
    bool close() override {
        if (h_ == INVALID_HANDLE_VALUE) return false;
        HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return CloseHandle(h) != 0;
    }

  private:
    HANDLE h_;
};

class WindowsIo final : public Io {
  public:
    WindowsIo(DWORD share, const char* argv0) : share_(share), argv0_(argv0 ? argv0 : "") {}

    std::unique_ptr<InputFile> openRead(const std::string& path) override {
        // Without FILE_FLAG_BACKUP_SEMANTICS a directory cannot be opened;
        // without FILE_SHARE_WRITE a file someone holds open for writing cannot.
        HANDLE h = CreateFileW(widePath(path).c_str(), GENERIC_READ, share_, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (h == INVALID_HANDLE_VALUE) return nullptr;
        return std::make_unique<WindowsInput>(h);
    }

    bool isFile(const std::string& path) override {
        DWORD attributes = GetFileAttributesW(widePath(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    std::unique_ptr<OutputFile> create(const std::string& path) override {
        HANDLE h = CreateFileW(widePath(path).c_str(), GENERIC_WRITE, share_, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return nullptr;
        return std::make_unique<WindowsOutput>(h);
    }

    bool writeStdout(std::string_view bytes) override {
        HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
        return h != nullptr && h != INVALID_HANDLE_VALUE && writeAll(h, bytes);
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
    DWORD share_;
    std::string argv0_;
};

}  // namespace

std::unique_ptr<Io> systemIo(Sharing sharing, const char* argv0) {
    DWORD share =
        sharing == Sharing::readWrite ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
    return std::make_unique<WindowsIo>(share, argv0);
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
