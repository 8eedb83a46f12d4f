// SPDX-License-Identifier: MIT
// The whole run in-process on fuzzed argument 1, output and answer, held
// against the reference model. Framing of an input:
//   byte 0  bits 0-3: length of argument 1; bit 4: the answer is the output
//           file itself; bit 5: a read fails; bit 6: the answer's read fails
//           (else the output's); bit 7: a file is missing (bit 6 says which)
//   byte 1  where the rest splits into output and answer (0..255 of its length)
//   byte 2  where the read fails (0..255 of that file's length)
//   then argument 1, the output, the answer.
#include <cstdio>
#include <cstring>
#include <string>

#include "check/judge.h"
#include "check/kernels.h"
#include "check/run.h"
#include "check/testing/expected.h"
#include "check/testing/reference.h"
#include "platform/testing/memory_io.h"

namespace {

using namespace expected;

std::string line(std::int32_t score, const std::string& message) {
    char field[16];
    std::snprintf(field, sizeof field, "%2d - ", static_cast<int>(score));
    return field + message + "\r\n";
}

std::string expectedReport(const std::string& arg1, testio::MemoryIo& io,
                           const std::string& outName, const std::string& ansName,
                           check::Comparison* comparison) {
    const std::optional<std::int32_t> score = reference::parseMaxScore(arg1);
    if (!score) return line(0, kMaxScore);
    if (!io.files.count(outName)) return line(0, kOutputFile);
    if (!io.files.count(ansName)) return line(0, kAnswerFile);
    auto failAt = [&](const std::string& name) {
        auto it = io.failAt.find(name);
        return it == io.failAt.end() ? std::string::npos : it->second;
    };
    reference::Reader output(io.files[outName], failAt(outName), true);
    reference::Reader answer(io.files[ansName], failAt(ansName), true);
    *comparison = reference::compare(output, answer);
    std::string n = std::to_string(comparison->place);
    switch (comparison->outcome) {
        case check::Outcome::pass:
            return line(*score, kPass);
        case check::Outcome::count:
            return line(0, kCount);
        case check::Outcome::unreadable:
            return line(0, unreadable(n));
        case check::Outcome::difference:
            return line(0, difference(n));
        case check::Outcome::outputError:
            return line(0, kOutputFile);
        case check::Outcome::answerError:
            return line(0, kAnswerFile);
    }
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const unsigned flags = data[0], split = data[1], failPoint = data[2];
    std::string rest(reinterpret_cast<const char*>(data + 3), size - 3);
    std::size_t argLength = std::min<std::size_t>(flags & 15, rest.size());
    std::string arg1 = rest.substr(0, argLength);
    rest.erase(0, argLength);
    std::size_t cut = rest.size() * split / 255;
    const bool sameFile = flags & 16, failing = flags & 32, inAnswer = flags & 64,
               missing = flags & 128;
    const std::string outName = "out.txt", ansName = sameFile ? outName : "ans.txt";

    auto setUp = [&](testio::MemoryIo& io) {
        io.files[outName] = rest.substr(0, cut);
        if (!sameFile) io.files[ansName] = rest.substr(cut);
        if (missing) io.files.erase(inAnswer ? ansName : outName);
        const std::string& name = inAnswer ? ansName : outName;
        if (failing && io.files.count(name))
            io.failAt[name] = io.files[name].size() * failPoint / 255;
    };

    std::string first;
    for (std::size_t chunk : {std::size_t{1} << 16, std::size_t{1}, std::size_t{1} + split % 13}) {
        testio::MemoryIo io;
        setUp(io);
        io.chunk = chunk;
        int status = check::run({arg1, "in.txt", outName, ansName}, io);
        require(status == 0, "exit status 0");
        require(io.out.empty(), "nothing on standard output");
        require(io.files.count("report") == 1, "a report");
        const std::string& report = io.files["report"];
        require(report.size() >= 2 && report.compare(report.size() - 2, 2, "\r\n") == 0,
                "the line ends with CR LF");
        require(report.find('\n') == report.size() - 1 && report.find('\r') == report.size() - 2,
                "exactly one line");
        if (first.empty()) {
            first = report;
            check::Comparison comparison{check::Outcome::pass, 0};
            require(report == expectedReport(arg1, io, outName, ansName, &comparison),
                    "the reference's verdict");
            // The same file as output and answer passes unless an item in
            // it is no integer (or a read fails).
            if (sameFile && !failing && !missing && report != line(0, kMaxScore))
                require(comparison.outcome == check::Outcome::pass ||
                            comparison.outcome == check::Outcome::unreadable,
                        "the same file passes when it holds only integers");
        } else {
            require(report == first, "the same verdict whatever the read size");
        }
    }

    // The shortcuts on every vector path this CPU has against the
    // integer-by-integer path on the same files.
    if (!missing) {
        auto compare = [&](check::Walk walk) {
            testio::MemoryIo io;
            setUp(io);
            io.chunk = 1 + failPoint % 29;
            auto output = io.openRead(outName);
            auto answer = io.openRead(ansName);
            return check::compareSequences(*output, *answer, walk).comparison;
        };
        check::Comparison plain = compare(check::Walk::pairByPair);
        for (cpu::Path path : check::kPaths)
            if (cpu::supported(path)) {
                check::pathChoice.pin(path);
                require(compare(check::Walk::shortcuts) == plain,
                        "shortcuts agree with the pair-by-pair path");
            }
        check::pathChoice.unpin();
    }
    return 0;
}
