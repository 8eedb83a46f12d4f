// SPDX-License-Identifier: MIT
// The Win32 calls the Windows side of the platform makes, called through one
// table so that a test can put a failing or short-writing call in place of
// any of them and watch the layer cope. Each entry behaves as the call of that
// name: its result, and GetLastError on failure.
#pragma once

#include <windows.h>

namespace platform::windows {

struct SystemCalls {
    HANDLE(*createFile)
    (const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
     DWORD flags);  // CreateFileW, no security attributes or template
    BOOL (*readFile)(HANDLE h, void* buffer, DWORD size, DWORD* got);
    BOOL (*writeFile)(HANDLE h, const void* bytes, DWORD size, DWORD* done);
    BOOL (*getFileInformationByHandle)(HANDLE h, BY_HANDLE_FILE_INFORMATION* info);
    DWORD (*getFileType)(HANDLE h);
    BOOL(*setFilePointerEx)
    (HANDLE h, LARGE_INTEGER distance, LARGE_INTEGER* position, DWORD method);
    BOOL (*setEndOfFile)(HANDLE h);
    BOOL (*closeHandle)(HANDLE h);
    HANDLE (*getStdHandle)(DWORD which);
    DWORD (*getFileAttributes)(const wchar_t* path);  // GetFileAttributesW
};

// The real calls. A test may replace entries and must put them back.
extern SystemCalls calls;

}  // namespace platform::windows
