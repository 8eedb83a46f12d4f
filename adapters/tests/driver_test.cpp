// SPDX-License-Identifier: MIT
// The delivery: each convention run on files in memory, its judge errors of
// arguments and delivery, and standard input for the Kattis output.
#include "adapters/driver.h"

#include <gtest/gtest.h>

#include "adapters/testing/fake_core.h"

namespace {

// Kattis passes no output path among its three arguments, so the contestant's numbers come from
// streams.in. Both runs share one io and one streams, so the empty err and out checked at the end
// cover the two together.
TEST(Driver, KattisReadsTheOutputFromStandardInput) {
    testio::MemoryIo io;
    fake::MemoryStreams streams;
    io.files["in"] = "";
    io.files["ans"] = "1 2 3\n";
    streams.in = "1 2 3\n";
    EXPECT_EQ(
        adapters::run(adapters::kattis, fake::judge, "checker", {"in", "ans", "fb/"}, io, streams),
        42);
    // count looks without touching the map; operator[] would itself insert an empty entry under
    // that name.
    EXPECT_EQ(io.files.count("fb/judgemessage.txt"), 0u);  // nothing on an accepted test
    streams.in = "1 2 4\n";
    EXPECT_EQ(
        adapters::run(adapters::kattis, fake::judge, "checker", {"in", "ans", "fb/"}, io, streams),
        43);
    // "differ\n" is seven characters long; the text after that first line is left open here.
    EXPECT_EQ(io.files["fb/judgemessage.txt"].substr(0, 7), "differ\n");
    EXPECT_EQ(streams.err, "");
    EXPECT_EQ(io.out, "");
}

// A read that fails counts against the contestant, 43, unlike the stream closed from the start in
// AMachineFaultIsAJudgeError, which gives 1.
TEST(Driver, UnreadableStandardInputIsAPresentationError) {
    testio::MemoryIo io;
    fake::MemoryStreams streams;
    io.files["ans"] = "1\n";
    streams.failStdin = true;
    EXPECT_EQ(
        adapters::run(adapters::kattis, fake::judge, "checker", {"in", "ans", "fb/"}, io, streams),
        43);
}

struct BadCall {
    const adapters::Convention* convention;
    std::vector<std::string> args;
    int status;
    // Only the beginning of standard error is compared, so the rest of a usage line may change
    // freely.
    std::string errStart;
};

TEST(Driver, ArgumentsTheConventionDoesNotAllowAreAJudgeError) {
    // The second row has the right number of arguments, so it gets a message of its own in place
    // of the usage line. The fifth testlib row fails on "-x", where the convention takes "-appes".
    BadCall cases[] = {
        {&adapters::kattis, {"in", "ans"}, 1, "usage: "},
        {&adapters::kattis, {"in", "ans", ""}, 1, "the feedback folder argument is empty\n"},
        {&adapters::cms, {"in", "ans"}, 1, "usage: "},
        {&adapters::testlib, {"in", "out"}, 3, "FAIL usage: checker "},
        {&adapters::testlib, {"in", "out", "ans", "res", "-x"}, 3, "FAIL usage: checker "},
        {&adapters::ejudge, {"in", "out"}, 6, "usage: "},
    };
    for (const BadCall& c : cases) {
        SCOPED_TRACE(c.convention->name);
        testio::MemoryIo io;
        fake::MemoryStreams streams;
        EXPECT_EQ(adapters::run(*c.convention, fake::judge, "checker", c.args, io, streams),
                  c.status);
        // rfind with position 0 can match only at the very start, so it gives 0 for a prefix and
        // npos otherwise.
        EXPECT_EQ(streams.err.rfind(c.errStart, 0), 0u) << streams.err;
        EXPECT_EQ(io.out, "");
        // No file was put in beforehand, so an empty map shows that the refused call wrote
        // nothing.
        EXPECT_TRUE(io.files.empty());
    }
}

TEST(Driver, AResultThatCannotBeWrittenIsAJudgeErrorOnStandardError) {
    {
        testio::MemoryIo io;
        fake::MemoryStreams streams;
        io.files["ans"] = "1\n";
        // 2 against 1 is a rejection; an accepted test writes no judgemessage.txt, and the
        // unwritable path would never be tried. The failed write turns the 43 into 1.
        streams.in = "2\n";
        io.unwritable.insert("fb/judgemessage.txt");
        EXPECT_EQ(adapters::run(adapters::kattis, fake::judge, "checker", {"in", "ans", "fb/"}, io,
                                streams),
                  1);
        // The rejection's diagnosis stays for the jury.
        EXPECT_EQ(streams.err, "cannot write fb/judgemessage.txt\nitem 1\n");
    }
    {
        testio::MemoryIo io;
        fake::MemoryStreams streams;
        io.files["out"] = "1\n";
        io.files["ans"] = "2\n";
        io.failWrites = true;
        EXPECT_EQ(adapters::run(adapters::testlib, fake::judge, "checker",
                                {"in", "out", "ans", "res"}, io, streams),
                  3);
        EXPECT_EQ(streams.err.rfind("FAIL cannot write res", 0), 0u) << streams.err;
    }
    {
        testio::MemoryIo io;
        fake::MemoryStreams streams;
        // Output and answer agree, so the status 1 can come only from the score failing to reach
        // standard output.
        io.files["out"] = "1\n";
        io.files["ans"] = "1\n";
        io.failStdout = true;
        EXPECT_EQ(
            adapters::run(adapters::cms, fake::judge, "checker", {"in", "ans", "out"}, io, streams),
            1);
        EXPECT_EQ(streams.err, "cannot write standard output\n");
    }
}

// A result file the judge names may be anything but one of the test's own
// files: writing the verdict there would destroy the jury's data.
TEST(Driver, AResultFileThatIsOneOfTheTestsFilesIsRefused) {
    struct Case {
        const adapters::Convention* convention;
        std::vector<std::string> args;
        // Must also stand in args, since the loop creates files for the arguments alone and later
        // reads this one back.
        const char* target;
        int status;
        std::string err;
    } cases[] = {
        {&adapters::testlib,
         {"in", "out", "ans", "in"},
         "in",
         3,
         "FAIL refused to write in: it is one of the test's own files\n"},
        {&adapters::testlib,
         {"in", "out", "ans", "out"},
         "out",
         3,
         "FAIL refused to write out: it is one of the test's own files\n"},
        {&adapters::testlib,
         {"in", "out", "ans", "ans", "-appes"},
         "ans",
         3,
         "FAIL refused to write ans: it is one of the test's own files\n"},
        {&adapters::kattis,
         {"in", "fb/judgemessage.txt", "fb"},
         "fb/judgemessage.txt",
         1,
         "refused to write fb/judgemessage.txt: it is one of the test's own files\nitem 2\n"},
        {&adapters::kattis,
         {"fb/judgemessage.txt", "ans", "fb/"},
         "fb/judgemessage.txt",
         1,
         "refused to write fb/judgemessage.txt: it is one of the test's own files\nitem 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.convention->name) + " writing " + c.target);
        testio::MemoryIo io;
        fake::MemoryStreams streams;
        // Each argument becomes a file, even "-appes" and the folder name. For testlib the output
        // and answer are then equal, so the 3 comes from the refusal and not from a mismatch.
        for (const std::string& path : c.args) io.files[path] = "1 2\n";
        // Against "1 2" the second number differs, hence "item 2" after the refusal in the Kattis
        // rows.
        streams.in = "1 3\n";  // a rejection, which Kattis has written
        EXPECT_EQ(adapters::run(*c.convention, fake::judge, "checker", c.args, io, streams),
                  c.status);
        EXPECT_EQ(streams.err, c.err);
        // The old bytes must still be there; a target overwritten, emptied or removed would fail
        // this comparison.
        EXPECT_EQ(io.files[c.target], "1 2\n");
    }
}

// Too many open files, no memory, standard input closed by the judge: the
// machine's or the judge's fault, a judge error in every convention and never
// the contestant's verdict.
TEST(Driver, AMachineFaultIsAJudgeError) {
    // The return type is spelled out because the body only throws, and it would otherwise be
    // deduced as void.
    static const auto refusingJudge = [](const judgement::Test&,
                                         platform::Io&) -> judgement::Result {
        throw platform::MachineFault("cannot open ans: Too many open files");
    };
    struct Case {
        const adapters::Convention* convention;
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {&adapters::kattis, {"in", "ans", "fb/"}, 1, "cannot open ans: Too many open files\n"},
        {&adapters::cms, {"in", "ans", "out"}, 1, "cannot open ans: Too many open files\n"},
        {&adapters::testlib,
         {"in", "out", "ans"},
         3,
         "FAIL cannot open ans: Too many open files\n"},
        {&adapters::ejudge, {"in", "out", "ans"}, 6, "cannot open ans: Too many open files\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.convention->name);
        testio::MemoryIo io;
        fake::MemoryStreams streams;
        EXPECT_EQ(adapters::run(*c.convention, refusingJudge, "checker", c.args, io, streams),
                  c.status);
        EXPECT_EQ(streams.err, c.err);
        EXPECT_EQ(io.out, "");
    }

    testio::MemoryIo io;
    fake::MemoryStreams streams;
    // Were the closed stream taken for an empty output, it would match this answer and give 42;
    // the status 1 tells the two apart.
    io.files["ans"] = "";  // an empty output would be right
    streams.closedAtStart = true;
    EXPECT_EQ(
        adapters::run(adapters::kattis, fake::judge, "checker", {"in", "ans", "fb/"}, io, streams),
        1);
    EXPECT_EQ(streams.err, "standard input was closed\n");
    EXPECT_EQ(io.files["fb/judgemessage.txt"], "standard input was closed\n");
}

TEST(Driver, EachClassReachesEachConventionsStatus) {
    struct Case {
        const char* out;
        const char* ans;
        // Expected exit statuses. CMS gives 0 for a rejection as well as a pass, because its
        // verdict travels in the score on standard output; "1 !", an unreadable item, gives 43, 0,
        // 2 and 4.
        int kattis, cms, testlib, ejudge;
    } cases[] = {
        {"1 2\n", "1 2\n", 42, 0, 0, 0},
        {"1 3\n", "1 2\n", 43, 0, 1, 5},
        {"1 !\n", "1 2\n", 43, 0, 2, 4},
        {"1 2\n", nullptr, 1, 1, 3, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        // Puts the same text in the file "out" and on standard input, so one row serves Kattis and
        // the conventions that name an output file. Fresh io and streams keep a feedback file from
        // one call out of the next.
        auto statusOf = [&c](const adapters::Convention& convention,
                             std::vector<std::string> args) {
            testio::MemoryIo io;
            fake::MemoryStreams streams;
            io.files["out"] = c.out;
            streams.in = c.out;
            // A null answer leaves the file absent, which is the judge error row; assigning the
            // null pointer to a string would be undefined behaviour.
            if (c.ans) io.files["ans"] = c.ans;
            return adapters::run(convention, fake::judge, "checker", args, io, streams);
        };
        EXPECT_EQ(statusOf(adapters::kattis, {"in", "ans", "fb/"}), c.kattis);
        // CMS takes the answer before the output, while testlib and ejudge take the output first.
        EXPECT_EQ(statusOf(adapters::cms, {"in", "ans", "out"}), c.cms);
        EXPECT_EQ(statusOf(adapters::testlib, {"in", "out", "ans"}), c.testlib);
        EXPECT_EQ(statusOf(adapters::ejudge, {"in", "out", "ans"}), c.ejudge);
    }
}

}  // namespace
