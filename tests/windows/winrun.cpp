// SPDX-License-Identifier: MIT
// Starts a program with an exact raw command line, which no shell or Wine
// re-quoting can give, and optionally holds a file open for writing while it
// runs, or starts it without a standard output handle. Exits with the
// program's exit status; the program inherits stdout otherwise.
//   winrun.exe [--hold-write PATH | --without-stdout] CMDLINE_FILE
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    int i = 1;
    HANDLE held = INVALID_HANDLE_VALUE;
    bool withoutStdout = false;
    if (argc > 3 && std::string(argv[1]) == "--hold-write") {
        held = CreateFileA(argv[2], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (held == INVALID_HANDLE_VALUE) return 120;
        i = 3;
    } else if (argc > 2 && std::string(argv[1]) == "--without-stdout") {
        withoutStdout = true;  // as a judge that gives the program no standard output
        i = 2;
    }
    if (i + 1 != argc) return 121;
    std::FILE* f = std::fopen(argv[i], "rb");
    if (!f) return 122;
    std::string line;
    for (int c; (c = std::fgetc(f)) != EOF;) line += static_cast<char>(c);
    std::fclose(f);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();

    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = withoutStdout ? nullptr : GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                        &pi))
        return 123;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD status = 124;
    GetExitCodeProcess(pi.hProcess, &status);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    return static_cast<int>(status);
}
