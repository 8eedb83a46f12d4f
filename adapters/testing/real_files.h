// SPDX-License-Identifier: MIT
// What the tests that run every form in-process on real files share: the
// three cores with an accepted test each, the four conventions and the
// arguments each judge passes, and the standard streams held in memory (the
// Kattis output still read from the real standard input).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/driver.h"
#include "check/judge.h"
#include "check/run.h"
#include "gridflip/judge.h"
#include "linematch/judge.h"
#include "linematch/run.h"
#include "platform/platform.h"

namespace realfiles {

struct Program {
    const char* name;
    adapters::Judge judge;
    std::string input, output, answer;  // an accepted test
    bool readsInput;
};

inline const Program kPrograms[] = {
    {"gridflip", gridflip::judge, "1\n1\n1 1\n1 1\n", "0\n", "0\n", true},
    {"linematch", linematch::judge, "", "1 2 3\n", "1 2 3\n", false},
    {"check", check::judge, "", "1 2 3\n", "1 2 3\n", false},
};

inline const adapters::Convention* const kConventions[] = {&adapters::kattis, &adapters::cms,
                                                           &adapters::testlib, &adapters::ejudge};

// The judge's call of the test whose files are `at` + "in", "out", "ans",
// with the folder `at` + "fb/" for feedback; Kattis has the output on
// standard input.
inline std::vector<std::string> arguments(const adapters::Convention& c, const std::string& at) {
    if (&c == &adapters::kattis) return {at + "in", at + "ans", at + "fb/"};
    if (&c == &adapters::cms) return {at + "in", at + "ans", at + "out"};
    return {at + "in", at + "out", at + "ans"};
}

// The verdict files a failed close must leave empty, each with the status
// that then says the verdict was not delivered: "report", testlib's result
// file in both forms, Kattis's feedback file, run on check's files.
struct VerdictFile {
    const char* what;
    const adapters::Convention* convention;  // null: the four-argument program
    int (*run)(const std::vector<std::string>&, platform::Io&);
    std::vector<std::string> extra;  // arguments after the three files
    const char* file;
    int status;
};

inline const VerdictFile kVerdictFiles[] = {
    {"check's report", nullptr, check::run, {}, "report", 1},
    {"linematch's report", nullptr, linematch::run, {}, "report", 1},
    {"testlib's result file", &adapters::testlib, nullptr, {"res"}, "res", 3},
    {"testlib's XML result file", &adapters::testlib, nullptr, {"res", "-appes"}, "res", 3},
    {"Kattis's feedback file", &adapters::kattis, nullptr, {}, "fb/judgemessage.txt", 1},
};

// Standard output kept in memory.
class CapturedIo final : public platform::ForwardingIo {
  public:
    using ForwardingIo::ForwardingIo;
    std::string out;
    bool writeStdout(std::string_view bytes) override {
        out.append(bytes);
        return true;
    }
};

// Standard error kept in memory; standard input the real one.
class CapturedStreams final : public platform::Streams {
  public:
    std::string err;
    std::unique_ptr<platform::InputFile> openStdin() override {
        return platform::systemStreams().openStdin();
    }
    bool writeStderr(std::string_view bytes) override {
        err.append(bytes);
        return true;
    }
};

}  // namespace realfiles
