// SPDX-License-Identifier: MIT
// Linked into a program that wants the C runtime to expand file-name
// wildcards in its arguments before main (a no-op outside Windows).
#ifdef _WIN32
extern "C" {
int _dowildcard = -1;
}
#endif
