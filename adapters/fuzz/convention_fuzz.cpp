// SPDX-License-Identifier: MIT
// One core under one convention on fuzzed files, held against the same core's
// four-argument program: the message the judge gets is the verdict line's
// text, byte for byte (converted where the convention is UTF-8), the exit
// status is the convention's for the verdict's class, and the jury's line is
// short printable ASCII. The diagnosis itself is the same when every file is
// read in random pieces as when it is read whole, and each offset and line
// it names agrees with a plain model that looks at the whole file: a line
// starts where a line starts, check's item N is the N-th item of its file,
// a read failure and an end mark have their labels where they shape the
// diagnosis. Framing of an input:
//   byte 0  bits 0-1: the program (gridflip, linematch, check, check);
//           bits 2-3: the convention (kattis, cms, testlib, ejudge);
//           bit 4: the answer file is missing; bit 5: the output file is
//           missing (not for kattis, whose output is standard input);
//           bit 6: reading one file fails (bytes 3, 4: which, and where);
//           bit 7: the output's middle byte stands 65,536 to 196,352 times,
//           so that lines and items reach past the blocks a reader holds
//   bytes 1, 2  where the rest splits into input, output and answer (0..255
//           of its length)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "adapters/conventions.h"
#include "adapters/diagnosis.h"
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
#include "reading/file_trail.h"

namespace {

const std::string* diagnosisShown = nullptr;  // the one being held against the model

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        if (diagnosisShown) std::fprintf(stderr, "in: %s\n", diagnosisShown->c_str());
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

// An Io over the files of `base` whose reads return pieces of random sizes,
// from one byte to more than a block, as a pipe's writer may hand them over.
class PiecedIo final : public platform::ForwardingIo {
  public:
    PiecedIo(testio::MemoryIo& base, std::uint32_t seed) : ForwardingIo(base), seed_(seed) {}
    std::unique_ptr<platform::InputFile> openRead(const std::string& path) override {
        auto file = base_.openRead(path);
        if (!file) return nullptr;
        return std::make_unique<Pieces>(std::move(file), seed_ += 0x9E3779B9u);
    }

  private:
    class Pieces final : public platform::InputFile {
      public:
        Pieces(std::unique_ptr<platform::InputFile> file, std::uint32_t seed)
            : file_(std::move(file)), state_(seed | 1) {}
        std::ptrdiff_t read(char* buffer, std::size_t size) override {
            state_ ^= state_ << 13;
            state_ ^= state_ >> 17;
            state_ ^= state_ << 5;
            // Mostly small pieces, now and then one of a block or more.
            const std::size_t piece = state_ % 8 == 0 ? 4096 + state_ % 70000 : 1 + state_ % 9;
            return file_->read(buffer, std::min(size, piece));
        }

      private:
        std::unique_ptr<platform::InputFile> file_;
        std::uint32_t state_;
    };
    std::uint32_t seed_;
};

std::string diagnosisOf(adapters::Judge judge, platform::Io& io) {
    judgement::Test test{1, "in", "out", "ans"};
    test.positions = true;
    return adapters::diagnose(judge(test, io));
}

// The bytes a quoted() text stands for.
std::string unquoted(std::string_view text) {
    std::string raw;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            raw += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'r')
            raw += '\r';
        else if (c == 'n')
            raw += '\n';
        else if (c == 't')
            raw += '\t';
        else if (c == 'x')
            raw += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)),
                i += 2;
        else
            raw += c;
    }
    return raw;
}

enum class Item { integer, word, line, firstLine };

bool blank(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool digit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Where an item of `kind` that starts at `at` ends in `bytes`. check's: a
// sign and the digits after it, or, with no digit there, up to white space.
std::size_t itemEnd(const std::string& bytes, std::size_t at, Item kind) {
    std::size_t end = at;
    if (kind == Item::integer) {
        auto c = [&bytes](std::size_t i) {
            return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : ' ';
        };
        std::size_t p = at + (c(at) == '+' || c(at) == '-');
        if (digit(c(p))) {
            while (digit(c(p))) ++p;
            return p;
        }
        while (end < bytes.size() && (end == at || !blank(c(end)))) ++end;
        return end;
    }
    for (; end < bytes.size(); ++end) {
        const auto c = static_cast<unsigned char>(bytes[end]);
        if (kind == Item::word && c <= 32) break;
        if (kind == Item::line && c == '\n') {
            if (end > at && bytes[end - 1] == '\r') --end;
            break;
        }
        if (kind == Item::firstLine && (c == '\n' || c == 0x1A)) break;
    }
    return end;
}

// The offsets of check's items in `bytes`, up to the first that is no
// integer (included): where "%d" scans them one after the other.
std::vector<std::size_t> checkItems(const std::string& bytes) {
    std::vector<std::size_t> items;
    for (std::size_t at = 0;;) {
        while (at < bytes.size() && blank(static_cast<unsigned char>(bytes[at]))) ++at;
        if (at == bytes.size()) return items;
        items.push_back(at);
        const std::size_t end = itemEnd(bytes, at, Item::integer);
        const std::size_t p = at + (bytes[at] == '+' || bytes[at] == '-');
        if (p >= bytes.size() || !digit(static_cast<unsigned char>(bytes[p]))) return items;
        at = end;
    }
}

// One file as the model sees it.
struct Seen {
    std::string raw;    // all its bytes
    std::string bytes;  // those its reader judges: up to the end mark (check, gridflip)
    Item kind;
    std::size_t failAt = std::string::npos;  // a read at or past this offset fails
};

// Holds each `NAME "item" at offset O, line L` and `NAME: end of ... at
// offset O, line L` of a diagnosis, and its read-failure and end-mark
// labels, against the whole files.
void checkSpots(const std::string& diagnosis, const std::map<std::string, Seen>& files,
                bool firstLineOnly, bool items) {
    constexpr std::size_t kBlock = reading::FileTrail::kBlockSize;
    if (diagnosis.empty()) return;
    diagnosisShown = &diagnosis;
    // The parts, split at "; " outside quotes.
    std::vector<std::string> parts(1);
    bool quote = false;
    for (std::size_t i = 0; i < diagnosis.size(); ++i) {
        const char c = diagnosis[i];
        if (quote && c == '\\') {
            parts.back() += c;
            parts.back() += diagnosis[++i];
            continue;
        }
        if (c == '"') quote = !quote;
        if (!quote && c == ';' && diagnosis.compare(i, 2, "; ") == 0) {
            parts.emplace_back();
            ++i;
            continue;
        }
        parts.back() += c;
    }
    // check names its item: the N-th of each file.
    unsigned long long place = 0;
    if (items && std::sscanf(parts[0].c_str(), "item %llu:", &place) != 1) items = false;
    std::map<std::string, std::size_t> failedAt, markAt, endAt;
    std::map<std::string, bool> spotted, empty;
    for (const std::string& part : parts) {
        for (const auto& [name, file] : files) {
            const std::string& bytes = file.bytes;
            unsigned long long o = 0;
            if (std::sscanf(part.c_str(),
                            ("reading the " + name + " failed at offset %llu").c_str(), &o) == 1)
                failedAt[name] = o;
            const std::string markOf = " of the " + name;
            if (part.compare(0, 24, "0x1A end mark at offset ") == 0 &&
                part.size() > markOf.size() &&
                part.compare(part.size() - markOf.size(), markOf.size(), markOf) == 0)
                markAt[name] = std::stoull(part.substr(24));
            if (part == "empty " + name) empty[name] = true;
            if (part.compare(0, name.size(), name) != 0 || part.size() == name.size()) continue;
            std::string rest = part.substr(name.size());
            if (rest[0] != ' ' && rest[0] != ':') continue;
            spotted[name] = true;
            const std::size_t at = rest.rfind(" at offset ");
            require(at != std::string::npos, "a spot names its offset");
            unsigned long long offset = 0, line = 0;
            require(
                std::sscanf(rest.c_str() + at, " at offset %llu, line %llu", &offset, &line) == 2,
                "a spot's offset and line");
            require(offset <= bytes.size(), "the offset lies in the file");
            const auto before = static_cast<std::size_t>(offset);
            require(line == 1 + static_cast<std::uint64_t>(
                                    std::count(bytes.begin(), bytes.begin() + before, '\n')),
                    "the line is 1 + the LF bytes before the offset");
            const Item kind = file.kind;
            if (items && place > 0 && (name == "output" || name == "answer")) {
                const std::vector<std::size_t> found = checkItems(bytes);
                if (rest[0] == ':')
                    require(found.size() == place - 1, "a file that ended had fewer items");
                else
                    require(place <= found.size() && found[place - 1] == before,
                            "the item at the place named");
            }
            if (rest[0] == ':') {  // the end of the file, or of the first line
                const std::size_t end =
                    firstLineOnly ? itemEnd(bytes, 0, Item::firstLine) : bytes.size();
                require(before == end, "an end spot at the end");
                require(file.failAt > end, "a failed read is no end");
                endAt[name] = end;
                continue;
            }
            if (kind == Item::line)
                require(before == 0 || bytes[before - 1] == '\n', "a line starts a line");
            const std::size_t end = itemEnd(bytes, before, kind);
            if (rest.compare(0, 4, " ...") == 0 && rest.compare(0, 5, " ...\"") != 0) {
                // None of the item held: a line whose LF lies before the
                // held blocks, the reader a block past the first of them.
                const std::size_t lf = bytes.find('\n', before);
                require(kind == Item::line && lf != std::string::npos &&
                            bytes.size() > (lf / kBlock + 2) * kBlock,
                        "an item shown as ... ended before the held blocks");
                continue;
            }
            const bool lost = rest.compare(0, 5, " ...\"") == 0;
            const std::size_t open = rest.find('"'), close = rest.rfind('"', at);
            const std::string shown = unquoted(rest.substr(open + 1, close - open - 1));
            const bool cut = rest.compare(close + 1, 6, " (cut)") == 0;
            // Shown from the item's start, or from the start of a block the
            // item reaches (the first one held).
            bool found = false;
            for (std::size_t from = lost ? (before / kBlock + 1) * kBlock : before;
                 !found && from <= end; from += kBlock) {
                // The bytes from a failed read on are not known: an item
                // they cut is shown up to them, and cut.
                const std::size_t full = std::min(end - from, judgement::kShownBytes);
                const std::size_t shownTo = from + shown.size();
                found = bytes.compare(from, shown.size(), shown) == 0 &&
                        (shownTo == file.failAt ? cut
                         : shown.size() == full ? cut == (end - from > judgement::kShownBytes)
                                                : cut && shownTo % kBlock == 0);
                if (!lost) break;
            }
            require(found, "the item as it stands, cut at 30 bytes or where the held bytes end");
        }
    }
    for (const auto& [name, file] : files) {
        // A failed read has its label, at the offset that failed, and no item.
        if (failedAt.count(name)) {
            require(failedAt[name] == file.failAt && file.failAt <= file.bytes.size(),
                    "a read failed where it fails");
            // Unless a word that is no number came first.
            require(!spotted[name] ||
                        parts[0].find("the " + name + " holds a word that is no number") !=
                            std::string::npos,
                    "a file whose read failed shows no item");
        }
        // The end mark: where the bytes end, labelled where a reader ends there.
        const std::size_t mark =
            firstLineOnly ? itemEnd(file.raw, 0, Item::firstLine) : file.raw.find('\x1a');
        const bool hasMark = mark < file.raw.size() && file.raw[mark] == '\x1a';
        if (markAt.count(name)) require(hasMark && markAt[name] == mark, "the end mark's place");
        if (hasMark && ((endAt.count(name) && endAt[name] == mark) || empty[name]))
            require(markAt.count(name) != 0, "an end at the end mark is labelled");
    }
}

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
    const bool failing = (data[0] & 64) && rest.size() >= 2;
    int failingFile = 0;
    std::uint8_t failingWhere = 0;
    if (failing) {
        failingFile = static_cast<std::uint8_t>(rest[0]) % 3;
        failingWhere = static_cast<std::uint8_t>(rest[1]);
        rest.erase(0, 2);
    }
    std::size_t a = rest.size() * data[1] / 255, b = (rest.size() - a) * data[2] / 255;
    std::string input = rest.substr(0, a), output = rest.substr(a, b), answer = rest.substr(a + b);
    if ((data[0] & 128) && !output.empty()) {
        const std::size_t middle = output.size() / 2;
        const auto c = static_cast<unsigned char>(output[middle]);
        output.insert(middle, 65536 * (1 + std::size_t{c} % 2) + 256 * std::size_t{c},
                      output[middle]);
    }
    const std::string* const named[] = {&input, &output, &answer};
    static const char* const paths[] = {"in", "out", "ans"};
    const std::size_t failAt =
        failing ? named[failingFile]->size() * failingWhere / 255 : std::string::npos;
    auto lay = [&](testio::MemoryIo& io) {
        io.files["in"] = input;
        if (!outputMissing) io.files["out"] = output;
        if (!answerMissing) io.files["ans"] = answer;
        if (failing) io.failAt[paths[failingFile]] = failAt;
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
    if (failing && failingFile == 1) streams.failAt = failAt;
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
        const bool written = io.files.count("fb/judgemessage.txt") != 0;
        require(written == !passed, "Kattis writes the jury's file on a rejection only");
        if (written) jury = io.files["fb/judgemessage.txt"];
        require(passed || firstLine(jury) == utf8, "the Kattis message is the verdict text");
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
        head.append(utf8);
        require(streams.err.compare(0, head.size(), head) == 0, "the testlib message");
        if (streams.err.size() > head.size() + 2) {  // after "; ": the jury's line
            jury.push_back('\n');
            jury.append(streams.err, head.size() + 2);
        }
    } else {
        require(status == 0 || status == 4 || status == 5 || status == 6, "an ejudge status");
        require((status == 0) == passed, "ejudge accepts what the program passes");
        jury = streams.err;
        // Whole, or gridflip's English half where the whole is past what
        // ejudge shows whole.
        const std::string shown = firstLine(jury);
        require(shown == utf8 || (utf8.size() > 128 && utf8.size() > shown.size() &&
                                  utf8.compare(utf8.size() - shown.size() - 3, std::string::npos,
                                               " | " + shown) == 0),
                "the ejudge message is the verdict text");
        require(jury.size() <= 129, "ejudge shows the message whole");
    }
    const std::size_t newline = jury.find('\n');
    const std::string diagnosis = newline == std::string::npos ? "" : jury.substr(newline + 1);
    require(diagnosis.size() < 1024, "the jury's line is short");
    for (char c : diagnosis)
        require(c == '\n' || (c >= 0x20 && c < 0x7F), "the jury's line is printable ASCII");

    // The diagnosis, from whole files and from random pieces.
    testio::MemoryIo whole;
    lay(whole);
    const std::string expected = diagnosisOf(program.judge, whole);
    testio::MemoryIo base;
    lay(base);
    PiecedIo pieces(base, static_cast<std::uint32_t>(size) * 2654435761u + data[1]);
    require(diagnosisOf(program.judge, pieces) == expected,
            "the same diagnosis whatever pieces the reads return");
    // Its spots against the whole files, as their readers see them.
    const bool lines = program.judge == linematch::judge;
    const bool squares = program.run == gridflip::run;
    auto seen = [&](int i, Item kind) {
        Seen file;
        file.raw = *named[i];
        file.bytes = lines ? file.raw : file.raw.substr(0, file.raw.find('\x1a'));
        file.kind = kind;
        if (failing && failingFile == i) file.failAt = failAt;
        return file;
    };
    const Item sides = lines ? Item::firstLine : squares ? Item::line : Item::integer;
    checkSpots(
        expected,
        {{"input", seen(0, Item::word)}, {"output", seen(1, sides)}, {"answer", seen(2, sides)}},
        lines, program.judge == check::judge);
    return 0;
}
