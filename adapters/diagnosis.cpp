// SPDX-License-Identifier: MIT
#include "adapters/diagnosis.h"

#include <vector>

namespace adapters {
namespace {

// One file's side of the decision: `name "item" at offset O, line L`.
std::string describe(const char* name, const judgement::Spot& spot) {
    std::string text = name;
    // An end spot has no item to quote, so it is tested first: its own wording follows the name
    // and a colon. An item with none of its bytes held shows only "...".
    if (spot.atEnd) {
        text.append(": ").append(spot.end);
    } else if (spot.noneHeld) {
        text.append(" ...");
    } else {
        // With its first bytes lost, the dots touch the opening quote, as in `output ..."123"`; a
        // whole start leaves just a space. The offset below is appended in every case.
        text.append(spot.startLost ? " ..." : " ");
        text.append(quoted(spot.text));
        if (spot.cut) text.append(" (cut)");
    }
    text.append(" at offset ").append(std::to_string(spot.offset));
    text.append(", line ").append(std::to_string(spot.line));
    return text;
}

bool isNul(char c) {
    return c == '\0';
}

// How a file's bytes ended, where that shaped the diagnosis: a failed read,
// or the end mark the reader stopped at.
void endLabels(const char* name, const judgement::FileFacts& facts,
               std::vector<std::string>& labels) {
    // The count of bytes read doubles as the offset of the failure: after 10 good bytes, offset
    // 10.
    if (facts.failed)
        labels.push_back(std::string("reading the ") + name + " failed at offset " +
                         std::to_string(facts.size));
    if (facts.endMark)
        labels.push_back("0x1A end mark at offset " + std::to_string(*facts.endMark) + " of the " +
                         name);
}

void startLabels(const char* name, const judgement::FileFacts& facts,
                 std::vector<std::string>& labels) {
    // A file that was not opened gets no label, not even "empty".
    if (!facts.opened) return;
    const std::string& b = facts.head;
    // Unsigned, since a plain char may be negative and would then never equal 0xEF or 0xFF.
    auto at = [&b](std::size_t i) { return static_cast<unsigned char>(b[i]); };
    // Without a byte-order mark, UTF-16 is recognised by NULs that alternate through a head of
    // exactly four bytes: 31 00 0A 00 counts, 31 00 00 00 does not.
    bool utf16 = false;
    if (b.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
        labels.push_back(std::string("UTF-8 byte-order mark at the start of the ") + name);
    else if (b.size() >= 2 &&
             ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF)))
        utf16 = true;
    else if (b.size() == 4 && isNul(b[0]) != isNul(b[1]) && isNul(b[1]) != isNul(b[2]) &&
             isNul(b[2]) != isNul(b[3]))
        utf16 = true;
    if (utf16) labels.push_back(std::string("UTF-16 text at the start of the ") + name);
    // NUL bytes are normal in UTF-16 text, so that label replaces this one.
    if (facts.firstNul && !utf16)
        labels.push_back(std::string("NUL byte at offset ") + std::to_string(*facts.firstNul) +
                         " of the " + name);
    // A read that failed at offset 0 also leaves size 0, but says nothing about the file being
    // empty.
    if (facts.size == 0 && facts.ended && !facts.failed)
        labels.push_back(std::string("empty ") + name);
    endLabels(name, facts, labels);
}

// Anything but crlf comes out as "LF", so callers must rule out LineEnd::none first.
const char* lineEndName(judgement::FileFacts::LineEnd end) {
    return end == judgement::FileFacts::LineEnd::crlf ? "CR LF" : "LF";
}

}  // namespace

std::string quoted(std::string_view raw) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text = "\"";
    for (char c : raw) {
        // The shift below needs an unsigned value to stay within 0..15: byte 0xE9 gives hex[14]
        // and hex[9], so \xE9.
        auto b = static_cast<unsigned char>(c);
        // Escaping both keeps the closing quote unambiguous, even for an item that ends in a
        // backslash.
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
    return text;
}

std::string diagnose(const judgement::Result& result) {
    if (result.kind == judgement::Kind::accepted) return {};
    std::vector<std::string> parts;
    if (!result.what.empty()) parts.push_back(result.what);
    // Pointers, so the list does not copy the spots; a spot that is not known adds no part.
    for (const auto& [name, spot] :
         {std::pair{"input", &result.input}, std::pair{"output", &result.output},
          std::pair{"answer", &result.answer}})
        if (spot->known) parts.push_back(describe(name, *spot));

    const judgement::FileFacts &output = result.outputFacts, &answer = result.answerFacts;
    // The input is the jury's own: only how its bytes ended is labelled.
    if (result.inputFacts.opened) endLabels("input", result.inputFacts, parts);
    startLabels("output", output, parts);
    startLabels("answer", answer, parts);
    using LineEnd = judgement::FileFacts::LineEnd;
    // Compared only when a line end was seen in both files.
    if (output.lineEnd != LineEnd::none && answer.lineEnd != LineEnd::none &&
        output.lineEnd != answer.lineEnd)
        parts.push_back(std::string("line ends differ: output ") + lineEndName(output.lineEnd) +
                        ", answer " + lineEndName(answer.lineEnd));
    if (result.trailingOutput) parts.push_back("trailing data after the last item of the output");

    std::string line;
    // Without any part the line stays empty, which the conventions take as no diagnosis.
    for (const std::string& part : parts) {
        if (!line.empty()) line += "; ";
        line += part;
    }
    return line;
}

}  // namespace adapters
