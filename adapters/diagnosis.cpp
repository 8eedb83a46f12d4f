#include "adapters/diagnosis.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace adapters {
namespace {

// The first block is kept for the first-line comparison and the start-of-file
// labels; longer blocks are kept only in part, so memory stays bounded.
constexpr std::size_t kKeptBlock = std::size_t{1} << 20;

class WatchedInput final : public platform::InputFile {
  public:
    WatchedInput(std::unique_ptr<platform::InputFile> file, FileWatch& watch)
        : file_(std::move(file)), watch_(watch) {}
    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        std::ptrdiff_t got = file_->read(buffer, size);
        if (got < 0)
            watch_.failed = true;
        else if (got == 0)
            watch_.ended = true;
        else
            watch_.record(buffer, static_cast<std::size_t>(got));
        return got;
    }

  private:
    std::unique_ptr<platform::InputFile> file_;
    FileWatch& watch_;
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::uint64_t countLf(std::string_view bytes) {
    return static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// One file's side of the decision, as text: `name "item" at offset O, line L`.
struct Spot {
    bool known = false;
    bool atEnd = false;
    const char* end = "end of file";  // what atEnd names
    bool startLost = false;           // the item began before the kept blocks
    std::uint64_t offset = 0, line = 0;
    std::string item;
};

std::string describe(const char* name, const Spot& spot) {
    std::string text = name;
    if (spot.atEnd) {
        text.append(": ").append(spot.end);
    } else {
        text.append(spot.startLost ? " ..." : " ");
        text.append(quoted(spot.item));
    }
    text.append(" at offset ").append(std::to_string(spot.offset));
    text.append(", line ").append(std::to_string(spot.line));
    return text;
}

// The item at the reader's spot in the kept last blocks: the word around it
// (bytes that are not white space), or the line that ends just before it.
Spot tokenSpot(const FileWatch& watch, const judgement::ReaderSpot& reader) {
    Spot spot;
    // A reader that has read nothing yet did not take part in the decision.
    if (!reader.known || (watch.delivered == 0 && !watch.ended)) return spot;
    spot.known = true;
    const FileWatch::Block& last = watch.last;
    std::string kept;
    std::uint64_t keptStart = last.start, linesBefore = last.linesBefore;
    if (!watch.previous.bytes.empty() &&
        watch.previous.start + watch.previous.bytes.size() == last.start) {
        kept = watch.previous.bytes;
        keptStart = watch.previous.start;
        linesBefore = watch.previous.linesBefore;
    }
    kept += last.bytes;
    const std::uint64_t keptEnd = keptStart + kept.size();
    std::uint64_t at = watch.delivered - std::min(reader.unread, watch.delivered);
    at = std::clamp(at, keptStart, keptEnd);
    const auto pos = static_cast<std::size_t>(at - keptStart);
    if (reader.atEnd) {
        spot.atEnd = true;
        spot.offset = at;
        spot.line = linesBefore + countLf(std::string_view(kept).substr(0, pos)) + 1;
        return spot;
    }
    std::size_t begin = pos, end = pos;
    if (reader.line) {
        if (end > 0 && kept[end - 1] == '\n') --end;
        if (end > 0 && kept[end - 1] == '\r') --end;
        begin = end;
        while (begin > 0 && kept[begin - 1] != '\n') --begin;
        end = std::min(end, begin + 31);
    } else {
        while (begin > 0 && !isSpace(kept[begin - 1])) --begin;
        if (begin == pos)
            while (begin < kept.size() && isSpace(kept[begin])) ++begin;
        end = begin;
        while (end < kept.size() && !isSpace(kept[end]) && end - begin <= 30) ++end;
        if (begin == end) {  // only white space is left: show it as it stands
            begin = pos;
            end = std::min(kept.size(), pos + 31);
        }
    }
    spot.startLost = begin == 0 && keptStart > 0;
    spot.item = kept.substr(begin, end - begin);
    spot.offset = keptStart + begin;
    spot.line = linesBefore + countLf(std::string_view(kept).substr(0, begin)) + 1;
    return spot;
}

// The first line as the line comparison sees it: up to LF or 0x1A, CRs left
// out; `raw` maps each kept byte to its offset.
std::string cleanFirstLine(const std::string& first, std::vector<std::uint64_t>& raw) {
    std::string line;
    for (std::size_t i = 0; i < first.size(); ++i) {
        char c = first[i];
        if (c == '\n' || c == 0x1A) break;
        if (c == '\r') continue;
        line += c;
        raw.push_back(i);
    }
    return line;
}

std::string firstLineSpots(const FileWatch* output, const FileWatch* answer) {
    if (output == nullptr || answer == nullptr) return {};
    std::vector<std::uint64_t> outRaw, ansRaw;
    std::string out = cleanFirstLine(output->first, outRaw);
    std::string ans = cleanFirstLine(answer->first, ansRaw);
    std::size_t i = 0;
    while (i < out.size() && i < ans.size() && out[i] == ans[i]) ++i;
    auto side = [i](const char* name, const std::string& line,
                    const std::vector<std::uint64_t>& raw) {
        Spot spot;
        if (i < line.size()) {
            spot.offset = raw[i];
            spot.item = line.substr(i, 31);
        } else {
            spot.atEnd = true;
            spot.end = "end of the first line";
            spot.offset = raw.empty() ? 0 : raw.back() + 1;
        }
        spot.line = 1;
        return describe(name, spot);
    };
    std::string text = "first difference at character " + std::to_string(i + 1) + " of the line";
    text += "; " + side("output", out, outRaw);
    text += "; " + side("answer", ans, ansRaw);
    return text;
}

void startLabels(const char* name, const FileWatch& watch, std::vector<std::string>& labels) {
    const std::string& b = watch.first;
    auto at = [&b](std::size_t i) { return static_cast<unsigned char>(b[i]); };
    bool utf16 = false;
    if (b.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
        labels.push_back(std::string("UTF-8 byte-order mark at the start of the ") + name);
    else if (b.size() >= 2 &&
             ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF)))
        utf16 = true;
    else if (b.size() >= 2 && ((at(0) != 0 && at(1) == 0) || (at(0) == 0 && at(1) != 0)))
        utf16 = true;
    if (utf16) labels.push_back(std::string("UTF-16 text at the start of the ") + name);
    if (watch.firstNul && !utf16)
        labels.push_back(std::string("NUL byte at offset ") + std::to_string(*watch.firstNul) +
                         " of the " + name);
    if (watch.delivered == 0 && watch.ended && !watch.failed)
        labels.push_back(std::string("empty ") + name);
    if (watch.failed)
        labels.push_back(std::string("reading the ") + name + " failed after " +
                         std::to_string(watch.delivered) + " bytes");
}

const char* lineEndName(FileWatch::LineEnd end) {
    return end == FileWatch::LineEnd::crlf ? "CR LF" : "LF";
}

}  // namespace

void FileWatch::record(const char* bytes, std::size_t size) {
    std::string_view block(bytes, size);
    if (delivered == 0) first.assign(block.substr(0, kKeptBlock));
    if (!firstNul)
        if (const void* nul = std::memchr(bytes, '\0', size))
            firstNul = delivered + (static_cast<const char*>(nul) - bytes);
    if (lineEnd == LineEnd::none)
        if (const void* lf = std::memchr(bytes, '\n', size)) {
            auto i = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes);
            char before = i > 0 ? bytes[i - 1] : lastByte;
            lineEnd = before == '\r' ? LineEnd::crlf : LineEnd::lf;
        }
    std::swap(previous, last);
    last.start = delivered;
    last.linesBefore = lines;
    last.bytes.assign(block.substr(0, kKeptBlock));
    lines += countLf(block);
    delivered += size;
    lastByte = bytes[size - 1];
}

WatchedIo::WatchedIo(platform::Io& base, StdinOpener openStdin)
    : base_(base), openStdin_(std::move(openStdin)) {}

std::unique_ptr<platform::InputFile> WatchedIo::openRead(const std::string& path) {
    std::unique_ptr<platform::InputFile> file =
        path == judgement::standardInput ? openStdin_() : base_.openRead(path);
    if (!file) return nullptr;
    watches_.emplace_back(path, std::make_unique<FileWatch>());
    return std::make_unique<WatchedInput>(std::move(file), *watches_.back().second);
}

bool WatchedIo::isFile(const std::string& path) {
    return path == judgement::standardInput || base_.isFile(path);
}
std::unique_ptr<platform::OutputFile> WatchedIo::create(const std::string& path) {
    return base_.create(path);
}
bool WatchedIo::writeStdout(std::string_view bytes) {
    return base_.writeStdout(bytes);
}
std::string WatchedIo::programName() {
    return base_.programName();
}
std::uint32_t WatchedIo::imageOffset(const void* code) {
    return base_.imageOffset(code);
}

const FileWatch* WatchedIo::watch(const std::string& path, int nth) const {
    for (const auto& [name, watch] : watches_)
        if (name == path && nth-- == 0) return watch.get();
    return nullptr;
}

std::string quoted(std::string_view raw, std::size_t limit) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text = "\"";
    for (char c : raw.substr(0, limit)) {
        auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (c == '\r') {
            text += "\\r";
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\t') {
            text += "\\t";
        } else if (b < 0x20 || b >= 0x7F) {
            text += "\\x";
            text += hex[b >> 4];
            text += hex[b & 15];
        } else {
            text += c;
        }
    }
    text += '"';
    if (raw.size() > limit) text += " (cut)";
    return text;
}

std::string diagnose(const judgement::Result& result, const judgement::Test& test,
                     const WatchedIo& io) {
    if (result.kind == judgement::Kind::accepted) return {};
    // When both names are the same file, the core opened the output first.
    const FileWatch* output = io.watch(test.output);
    const FileWatch* answer = io.watch(test.answer, test.answer == test.output ? 1 : 0);

    std::vector<std::string> parts;
    if (!result.what.empty()) parts.push_back(result.what);
    if (result.locate == judgement::Locate::token) {
        for (auto [name, watch, reader] : {std::tuple{"output", output, &result.output},
                                           std::tuple{"answer", answer, &result.answer}}) {
            if (watch == nullptr) continue;
            Spot spot = tokenSpot(*watch, *reader);
            if (spot.known) parts.push_back(describe(name, spot));
        }
    } else if (result.locate == judgement::Locate::firstLine) {
        std::string spots = firstLineSpots(output, answer);
        if (!spots.empty()) parts.push_back(spots);
    }

    if (output != nullptr) startLabels("output", *output, parts);
    if (answer != nullptr) startLabels("answer", *answer, parts);
    if (output != nullptr && answer != nullptr && output->lineEnd != FileWatch::LineEnd::none &&
        answer->lineEnd != FileWatch::LineEnd::none && output->lineEnd != answer->lineEnd)
        parts.push_back(std::string("line ends differ: output ") + lineEndName(output->lineEnd) +
                        ", answer " + lineEndName(answer->lineEnd));
    if (result.trailingOutput) parts.push_back("trailing data after the last item of the output");

    std::string line;
    for (const std::string& part : parts) {
        if (!line.empty()) line += "; ";
        line += part;
    }
    return line;
}

}  // namespace adapters
