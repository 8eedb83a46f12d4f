#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Joins one program's sources into a single C++ file a judge can compile.

    amalgamate.py MANIFEST OUTPUT DEPFILE
    amalgamate.py --zip ARCHIVE FOLDER FILE|SOURCE=NAME...

MANIFEST (written by cmake/amalgamation.cmake) has one `key=value` a line:
name, version, gui (1 for a program without a console window on Windows),
licence (a file, may be absent), root and build (the source and build folders), then any number of define, include (a folder
searched for quoted includes) and source lines, in order. Each project header
is inlined once, where it is first included unconditionally; system headers
stay as they are. DEPFILE lists every file read, for the build's dependency
scan. With --zip, the files go into ARCHIVE under FOLDER/ (a FILE by its base
name, SOURCE as NAME), sorted by name, with one fixed time stamp and a mode
that says only whether it runs: the same bytes on every build.
"""

import os
import re
import sys
import zipfile

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# An include through a macro the build defines as a quoted name.
MACRO_INCLUDE = re.compile(r"^\s*#\s*include\s+([A-Za-z_]\w*)\s*$")
SPDX = re.compile(r"^\s*//\s*SPDX-License-Identifier:")
PRAGMA_ONCE = re.compile(r"^\s*#\s*pragma\s+once\b")
OPENS = re.compile(r"^\s*#\s*if")
CLOSES = re.compile(r"^\s*#\s*endif\b")


def read_manifest(path):
    fields = {"define": [], "include": [], "source": []}
    with open(path, encoding="utf-8") as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition("=")
            if not value:
                continue
            if key in ("define", "include", "source"):
                if value not in fields[key]:
                    fields[key].append(value)
            else:
                fields[key] = value
    return fields


class Joiner:
    def __init__(self, include_dirs, roots, defines):
        self.include_dirs = include_dirs
        self.named = {}  # macro: the file name it stands for
        for define in defines:
            macro, _, value = define.partition("=")
            if len(value) > 1 and value[0] == value[-1] == '"':
                self.named[macro] = value[1:-1]
        self.roots = roots
        self.inlined = set()  # headers whose text already stands unconditionally
        self.read = []
        self.out = []

    def find(self, name, including):
        for folder in [os.path.dirname(including)] + self.include_dirs:
            candidate = os.path.normpath(os.path.join(folder, name))
            if os.path.isfile(candidate):
                return candidate
        return None

    def join(self, path, depth):
        """Copies `path` into the output; `depth` counts the preprocessor
        conditionals open around it, so that a header first met inside one
        is inlined again (under its own guard) where it is next needed."""
        self.read.append(path)
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        for number, line in enumerate(lines, 1):
            # The joined file names its licence once, in its header.
            if PRAGMA_ONCE.match(line) or SPDX.match(line):
                continue
            if OPENS.match(line):
                depth += 1
            elif CLOSES.match(line):
                depth -= 1
            m = INCLUDE.match(line)
            macro = MACRO_INCLUDE.match(line)
            if m:
                name = m.group(1)
            elif macro and macro.group(1) in self.named:
                name = self.named[macro.group(1)]
            else:
                self.out.append(line)
                continue
            header = self.find(name, path)
            if header is None:
                sys.exit(f"{path}:{number}: {name} not found in {self.include_dirs}")
            if header in self.inlined:
                continue
            guard = "CHECKERS_AMALGAMATED_" + re.sub(r"\W", "_", self.shown(header)).upper()
            self.out.append(f"// ---- {self.shown(header)}")
            self.out += [f"#ifndef {guard}", f"#define {guard}"]
            self.join(header, depth)
            self.out += [f"#endif  // {guard}", f"// ---- end of {self.shown(header)}"]
            if depth == 0:
                self.inlined.add(header)

    def shown(self, path):
        """The path as the tree names it (the source or the build folder)."""
        for root in self.roots:
            relative = os.path.relpath(path, root)
            if not relative.startswith(".."):
                return relative
        return os.path.basename(path)


def header(fields, licence_lines):
    name = fields["name"]
    windows = "-static -mwindows" if fields.get("gui") == "1" else "-static"
    lines = [
        f"// {name}.cpp: {name} of contest-checkers {fields['version']}, a contest checker, as",
        "// one C++20 source file (core, platform layer, adapter and kernels),",
        "// generated from the project's tree: edit the tree, not this file.",
        "//",
        "// Build it with one compiler call:",
        f"//   Linux, g++ 11 or later: g++ -std=c++20 -O2 {name}.cpp -o {name}",
        f"//   Linux, clang++ 14 or later: clang++ -std=c++20 -O2 {name}.cpp -o {name}",
        f"//   Windows, MinGW-w64: g++ -std=c++20 -O2 {windows} {name}.cpp -o {name}.exe",
        f"//   other POSIX systems: c++ -std=c++20 -O2 {name}.cpp -o {name}",
        "// The vector paths are chosen when it runs, for the CPU it runs on; on",
        "// another CPU than x86-64 the scalar paths do the work.",
    ]
    lines += ["//", "// SPDX-License-Identifier: MIT"]
    if licence_lines:
        lines += ["//"] + [("// " + line).rstrip() for line in licence_lines]
    return lines


# Below C++20 the file stops at one error that says what it needs: the rest
# is skipped, so none of the errors the newer language would cause follow.
CXX20 = "__cplusplus >= 202002L || (defined(_MSVC_LANG) && _MSVC_LANG >= 202002L)"


def language_check(name):
    remedy = "compile it with -std=c++20 or later (g++ 11 or later, clang++ 14 or later)"
    if name.endswith("-kattis"):
        program = name[: -len("-kattis")]
        remedy += (
            f"; where a Kattis or DOMjudge judge compiles older C++, use the validator folder kattis/{program}/"
            " of the single-file sources instead: its build script compiles this file as C++20"
        )
    return [f"#if !({CXX20})", f'#error "{name}.cpp needs C++20: {remedy}"', "#else"]


def archive(path, folder, files):
    """FILE goes in as FOLDER/its base name, SOURCE=NAME as FOLDER/NAME; a
    file its owner may run stays runnable (0755)."""
    members = []
    for entry in files:
        source, _, name = entry.partition("=")
        members.append((name or os.path.basename(source), source))
    temporary = path + ".tmp"
    with zipfile.ZipFile(temporary, "w", zipfile.ZIP_DEFLATED) as z:
        for name, source in sorted(members):
            member = zipfile.ZipInfo(f"{folder}/{name}", date_time=(1980, 1, 1, 0, 0, 0))
            mode = 0o755 if os.stat(source).st_mode & 0o100 else 0o644
            member.external_attr = (0o100000 | mode) << 16
            member.compress_type = zipfile.ZIP_DEFLATED
            with open(source, "rb") as f:
                z.writestr(member, f.read())
    os.replace(temporary, path)


def main():
    if sys.argv[1] == "--zip":
        archive(sys.argv[2], sys.argv[3], sys.argv[4:])
        return
    manifest, output, depfile = sys.argv[1:4]
    fields = read_manifest(manifest)
    licence = fields.get("licence")
    licence_lines = []
    if licence and os.path.isfile(licence):
        with open(licence, encoding="utf-8") as f:
            licence_lines = f.read().strip("\n").splitlines()
    joiner = Joiner(fields["include"], [fields["build"], fields["root"]], fields["define"])
    joiner.out += header(fields, licence_lines)
    joiner.out.append("")
    joiner.out += language_check(fields["name"])
    for define in fields["define"]:
        macro, equals, value = define.partition("=")
        joiner.out.append(f"#define {macro} {value}" if equals else f"#define {macro} 1")
    for source in fields["source"]:
        joiner.out += ["", f"// ==== {joiner.shown(source)}"]
        joiner.join(source, 0)
    joiner.out += ["", "#endif  // C++20"]
    text = "\n".join(joiner.out) + "\n"
    temporary = output + ".tmp"
    with open(temporary, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(temporary, output)
    with open(depfile, "w", encoding="utf-8") as f:
        deps = [manifest] + ([licence] if licence_lines else []) + joiner.read
        f.write(output.replace(" ", "\\ ") + ": " + " \\\n  ".join(d.replace(" ", "\\ ") for d in deps) + "\n")


if __name__ == "__main__":
    main()
