// One core under one convention on fuzzed files, held against the same core's
// four-argument program: the message the judge gets is the verdict line's
// text, byte for byte (converted where the convention is UTF-8), the exit
// status is the convention's for the verdict's class, and the jury's line is
// short printable ASCII. Framing of an input:
//   byte 0  bits 0-1: the program (gridflip, linematch, check, check);
//           bits 2-3: the convention (kattis, cms, testlib, ejudge);
//           bit 4: the answer file is missing; bit 5: the output file is
//           missing (not for kattis, whose output is standard input)
//   bytes 1, 2  where the rest splits into input, output and answer (0..255
//           of its length)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "adapters/conventions.h"
#include "adapters/driver.h"
#include "adapters/encoding.h"
#include "adapters/testing/fake_core.h"
#include "check/judge.h"
#include "check/run.h"
#include "gridflip/judge.h"
#include "gridflip/run.h"
#include "linematch/judge.h"
#include "linematch/run.h"
#include "platform/testing/memory_io.h"

namespace {

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

struct Program {
    int (*run)(const std::vector<std::string>&, platform::Io&);
    adapters::Judge judge;
    bool toStdout;  // the verdict line goes to standard output, else to "report"
};

// The four-argument gridflip reads one value per square as the answer; the
// forms read the jury's output unless told otherwise.
judgement::Result gridflipValues(const judgement::Test& test, platform::Io& io) {
    judgement::Test values = test;
    values.answerForm = judgement::AnswerForm::answer;
    return gridflip::judge(values, io);
}

const Program kPrograms[] = {
    {gridflip::run, gridflipValues, true},
    {linematch::run, linematch::judge, false},
    {check::run, check::judge, false},
    {check::run, check::judge, false},
};
const adapters::Convention* const kConventions[] = {&adapters::kattis, &adapters::cms,
                                                    &adapters::testlib, &adapters::ejudge};

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const Program& program = kPrograms[data[0] & 3];
    const adapters::Convention& convention = *kConventions[(data[0] >> 2) & 3];
    const bool kattis = &convention == &adapters::kattis;
    const bool answerMissing = data[0] & 16;
    const bool outputMissing = (data[0] & 32) && !kattis;
    std::string rest(reinterpret_cast<const char*>(data) + 3, size - 3);
    std::size_t a = rest.size() * data[1] / 255, b = (rest.size() - a) * data[2] / 255;
    const std::string input = rest.substr(0, a), output = rest.substr(a, b),
                      answer = rest.substr(a + b);
    auto lay = [&](testio::MemoryIo& io) {
        io.files["in"] = input;
        if (!outputMissing) io.files["out"] = output;
        if (!answerMissing) io.files["ans"] = answer;
    };

    testio::MemoryIo four;
    lay(four);
    if (kattis) four.files["out"] = output;
    program.run({"1", "in", "out", "ans"}, four);
    const std::string line = program.toStdout ? four.out : four.files["report"];
    const std::size_t dash = line.find(" - ");
    require(dash != std::string::npos && line.size() >= dash + 5, "a verdict line");
    const bool passed = line.compare(0, dash, line[0] == ' ' ? " 1" : "1") == 0;
    const std::string message = line.substr(dash + 3, line.size() - dash - 5);

    testio::MemoryIo io;
    fake::MemoryStreams streams;
    lay(io);
    streams.in = output;
    std::vector<std::string> args = kattis ? std::vector<std::string>{"in", "ans", "fb/"}
                                    : &convention == &adapters::cms
                                        ? std::vector<std::string>{"in", "ans", "out"}
                                        : std::vector<std::string>{"in", "out", "ans"};
    const int status = adapters::run(convention, program.judge, "checker", args, io, streams);

    const std::string utf8 = adapters::utf8FromCp1251(message);
    std::string jury;  // the channel with the message and, after it, the jury's line
    if (kattis) {
        require(status == 42 || status == 43 || status == 1, "a Kattis status");
        require((status == 42) == passed, "Kattis accepts what the program passes");
        jury = io.files["fb/judgemessage.txt"];
        require(firstLine(jury) == utf8, "the Kattis message is the verdict text");
    } else if (&convention == &adapters::cms) {
        require(status == 0 || status == 1, "a CMS status");
        require((io.out == "1.0\n") == passed, "CMS scores 1 what the program passes");
        jury = streams.err;
        require(firstLine(jury) == adapters::cmsSafe(utf8), "the CMS message is the verdict text");
    } else if (&convention == &adapters::testlib) {
        require(status >= 0 && status <= 3, "a testlib status");
        require((status == 0) == passed, "testlib accepts what the program passes");
        static const char* const prefix[] = {"ok ", "wrong answer ", "wrong output format ",
                                             "FAIL "};
        std::string head(prefix[status]);
        head.append(message);
        require(streams.err.compare(0, head.size(), head) == 0, "the testlib message");
        if (streams.err.size() > head.size() + 2) {  // after "; ": the jury's line
            jury.push_back('\n');
            jury.append(streams.err, head.size() + 2);
        }
    } else {
        require(status == 0 || status == 4 || status == 5 || status == 6, "an ejudge status");
        require((status == 0) == passed, "ejudge accepts what the program passes");
        jury = streams.err;
        require(firstLine(jury) == utf8, "the ejudge message is the verdict text");
    }
    const std::size_t newline = jury.find('\n');
    const std::string diagnosis = newline == std::string::npos ? "" : jury.substr(newline + 1);
    require(diagnosis.size() < 1024, "the jury's line is short");
    for (char c : diagnosis)
        require(c == '\n' || (c >= 0x20 && c < 0x7F), "the jury's line is printable ASCII");
    return 0;
}
