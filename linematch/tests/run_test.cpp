// SPDX-License-Identifier: MIT
#include "linematch/run.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "linematch/testing/expected.h"
#include "platform/testing/memory_io.h"

namespace {

using namespace expected;

std::string line(const std::string& score, const std::string& message) {
    return score + " - " + message + "\r\n";
}

struct RunCase {
    std::string name;
    std::vector<std::string> args;
    std::map<std::string, std::string> files;
    std::string report;  // the exact bytes expected in "report"
    int opened = -1;     // input files the run may open; -1: any
    std::set<std::string> directories = {};
    std::map<std::string, std::size_t> failAt = {};
};

const std::vector<std::string> kArgs = {"10", "in", "out", "ans"};

TEST(Run, WritesTheOneVerdictLineTheFirstFailingStepDecides) {
    const std::map<std::string, std::string> both = {{"out", "42\r\n"}, {"ans", "42\n"}};
    const RunCase cases[] = {
        {"no arguments", {}, both, line("0", kNoAnswerPath), 0},
        {"three arguments", {"10", "out", "ans"}, both, line("0", kNoAnswerPath), 0},
        {"score invalid, files missing", {"1.5", "in", "out", "ans"}, {}, line("0", kBadScore), 0},
        {"score invalid, files present", {"5 ", "in", "out", "ans"}, both, line("0", kBadScore), 0},
        {"both files missing", kArgs, {}, line("0", kNoOutput), 0},
        {"output missing", kArgs, {{"ans", "42"}}, line("0", kNoOutput), 0},
        {"output a directory", kArgs, both, line("0", kNoOutput), 0, {"out"}},
        {"answer missing", kArgs, {{"out", "42"}}, line("0", kNoAnswer), 1},
        {"answer a directory", kArgs, both, line("0", kNoAnswer), 1, {"ans"}},
        {"output unreadable", kArgs, both, line("0", kNoOutput), 2, {}, {{"out", 1}}},
        {"answer unreadable", kArgs, both, line("0", kNoAnswer), 2, {}, {{"ans", 0}}},
        {"lines match", kArgs, both, line("10", kMatch), 2},
        {"lines differ", kArgs, {{"out", "42 "}, {"ans", "42"}}, line("0", kDiffer), 2},
        {"both empty", kArgs, {{"out", ""}, {"ans", ""}}, line("10", kMatch), 2},
        {"later lines differ", kArgs, {{"out", "7\nx"}, {"ans", "7\ny"}}, line("10", kMatch)},
        {"same file twice", {"10", "in", "ans", "ans"}, both, line("10", kMatch), 2},
        {"extra arguments ignored",
         {"3", "in", "out", "ans", "more", "x"},
         both,
         line("3", kMatch)},
        {"input file present",
         kArgs,
         {{"in", "1"}, {"out", "1"}, {"ans", "1"}},
         line("10", kMatch),
         2},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        testio::MemoryIo io;
        io.files = c.files;
        io.directories = c.directories;
        io.failAt = c.failAt;
        EXPECT_EQ(linematch::run(c.args, io), 0);
        EXPECT_EQ(io.files["report"], c.report);
        if (c.opened >= 0) {
            EXPECT_EQ(io.opened, c.opened);
        }
    }
}

TEST(Run, WritesTheNumericValueOfTheScore) {
    const std::pair<std::string, std::string> cases[] = {
        {"+7", "7"},
        {"007", "7"},
        {" 7", "7"},
        {"$7", "7"},
        {"$A", "10"},
        {"0xa", "10"},
        {"x0A", "10"},
        {"X0a", "10"},
        {"-3", "-3"},
        {"0", "0"},
        {"-0", "0"},
        {"$FFFFFFFF", "-1"},
        {"-2147483648", "-2147483648"},
        {"$80000000", "-2147483648"},
        {"2147483647", "2147483647"},
    };
    for (const auto& [arg, shown] : cases) {
        SCOPED_TRACE(arg);
        testio::MemoryIo io;
        io.files = {{"out", "x"}, {"ans", "x"}};
        EXPECT_EQ(linematch::run({arg, "in", "out", "ans"}, io), 0);
        EXPECT_EQ(io.files["report"], line(shown, kMatch));
    }
}

TEST(Run, FailsWithoutLookingFurtherWhenReportCannotBeCreated) {
    for (bool asDirectory : {true, false}) {
        testio::MemoryIo io;
        io.files = {{"out", "x"}, {"ans", "x"}};
        if (asDirectory)
            io.directories.insert("report");
        else
            io.unwritable.insert("report");
        EXPECT_EQ(linematch::run(kArgs, io), 1);
        EXPECT_FALSE(io.files.count("report"));
        EXPECT_EQ(io.opened, 0);
        EXPECT_EQ(io.out, "");
    }
}

TEST(Run, FailsWhenTheVerdictDoesNotReachReport) {
    testio::MemoryIo io;
    io.files = {{"out", "x"}, {"ans", "x"}};
    io.failWrites = true;
    EXPECT_EQ(linematch::run(kArgs, io), 1);
    EXPECT_EQ(io.opened, 2) << "the judgement still runs";
}

// Everything written arrives, but the final flush fails (a full disk).
class CloseFailsIo final : public platform::Io {
  public:
    testio::MemoryIo files;
    std::string written;
    bool closed = false;

    std::unique_ptr<platform::InputFile> openRead(const std::string& path) override {
        return files.openRead(path);
    }
    bool isFile(const std::string& path) override { return files.isFile(path); }
    std::unique_ptr<platform::OutputFile> create(const std::string&) override {
        return std::make_unique<Output>(*this);
    }
    platform::Target createTarget(const std::string& path, platform::NamedBy namedBy,
                                  const platform::OwnFiles& own) override {
        return files.createTarget(path, namedBy, own);
    }
    bool writeStdout(std::string_view) override { return false; }
    std::string programName() override { return "linematch"; }
    std::uint32_t imageOffset(const void*) override { return 0; }

  private:
    class Output final : public platform::OutputFile {
      public:
        explicit Output(CloseFailsIo& io) : io_(io) {}
        bool write(std::string_view bytes) override {
            io_.written.append(bytes);
            return true;
        }
        bool close() override {
            io_.closed = true;
            return false;
        }

      private:
        CloseFailsIo& io_;
    };
};

TEST(Run, FailsWhenClosingReportFails) {
    CloseFailsIo io;
    io.files.files = {{"out", "x"}, {"ans", "x"}};
    EXPECT_EQ(linematch::run(kArgs, io), 1);
    EXPECT_EQ(io.written, line("10", kMatch));
    EXPECT_TRUE(io.closed);
}

}  // namespace
