#include "conventions.h"

#include <algorithm>

#include "encoding.h"

namespace adapters {
namespace {

using judgement::Kind;

Call invalid(std::string problem) {
    Call call;
    call.problem = std::move(problem);
    return call;
}

// A valid call of the one test named by the files, in the order input,
// output, answer.
Call valid(std::string input, std::string output, std::string answer) {
    Call call;
    call.valid = true;
    call.test = {1, std::move(input), std::move(output), std::move(answer)};
    return call;
}

// The message and, on a line of its own, the diagnosis.
std::string twoLines(const std::string& message, const std::string& diagnosis) {
    std::string text = message + "\n";
    if (!diagnosis.empty()) text += diagnosis + "\n";
    return text;
}

// ---- Kattis problem package format, as DOMjudge runs it ----

// On POSIX a backslash is a byte of a file name like any other.
bool isSeparator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

Call kattisParse(const std::vector<std::string>& args) {
    if (args.size() < 3)
        return invalid("usage: PROGRAM input answer feedback_dir [arguments...] < output");
    Call call = valid(args[0], judgement::standardInput, args[1]);
    call.feedbackDir = args[2];
    return call;
}

Delivery kattisFormat(const judgement::Result& result, const std::string& diagnosis,
                      const Call& call) {
    Delivery d;
    std::string text = twoLines(utf8FromCp1251(result.message), diagnosis);
    d.status = result.kind == Kind::accepted ? 42 : result.kind == Kind::judgeError ? 1 : 43;
    if (call.files && !call.feedbackDir.empty()) {
        std::string dir = call.feedbackDir;
        if (!isSeparator(dir.back())) dir += '/';
        d.files.emplace_back(dir + "judgemessage.txt", text);
        d.namedBy = platform::NamedBy::program;
    }
    // The judging system shows a failed validator's standard error.
    if (result.kind == Kind::judgeError) d.err = text;
    return d;
}

// ---- CMS ----

Call cmsParse(const std::vector<std::string>& args) {
    if (args.size() < 3) return invalid("usage: PROGRAM input correct_output contestant_output");
    return valid(args[0], args[2], args[1]);
}

Delivery cmsFormat(const judgement::Result& result, const std::string& diagnosis, const Call&) {
    Delivery d;
    // Only the first line reaches the contestant; CMS ignores the second.
    d.err = twoLines(cmsSafe(utf8FromCp1251(result.message)), cmsSafe(diagnosis));
    if (result.kind == Kind::judgeError) {
        d.status = 1;
        return d;
    }
    d.out = result.kind == Kind::accepted ? "1.0\n" : "0.0\n";
    return d;
}

// ---- testlib ----

// testlib writes its streams and its result file in text mode: on Windows a
// line ends with CR LF.
#ifdef _WIN32
constexpr const char* kTestlibLineEnd = "\r\n";
#else
constexpr const char* kTestlibLineEnd = "\n";
#endif

Call testlibParse(const std::vector<std::string>& args) {
    const char* usage =
        "Program must be run with the following arguments: "
        "<input-file> <output-file> <answer-file> [<report-file> [<-appes>]]";
    if (args.size() < 3 || args.size() > 5) return invalid(usage);
    if (args.size() == 5 && args[4] != "-appes" && args[4] != "-APPES") return invalid(usage);
    Call call = valid(args[0], args[1], args[2]);
    if (args.size() >= 4) call.resultFile = args[3];
    call.appes = args.size() == 5;
    return call;
}

Delivery testlibFormat(const judgement::Result& result, const std::string& diagnosis,
                       const Call& call) {
    static constexpr int status[] = {0, 1, 2, 3};
    static const char* const prefix[] = {"ok ", "wrong answer ", "wrong output format ", "FAIL "};
    static const char* const outcome[] = {"accepted", "wrong-answer", "presentation-error", "fail"};
    const auto k = static_cast<int>(result.kind);
    Delivery d;
    d.status = status[k];
    std::string text = result.message;
    if (!diagnosis.empty()) text += "; " + diagnosis;
    if (!call.files || call.resultFile.empty()) {
        d.err = prefix[k] + text + kTestlibLineEnd;
    } else if (call.appes) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";
        xml += std::string("<result outcome = \"") + outcome[k] + "\">";
        xml += xmlSafe(text) + "</result>" + kTestlibLineEnd;
        d.files.emplace_back(call.resultFile, xml);
    } else {
        d.files.emplace_back(call.resultFile, text);
    }
    return d;
}

// ---- ejudge ----

Call ejudgeParse(const std::vector<std::string>& args) {
    if (args.size() < 3) return invalid("usage: PROGRAM input output answer [info]");
    return valid(args[0], args[1], args[2]);
}

Delivery ejudgeFormat(const judgement::Result& result, const std::string& diagnosis, const Call&) {
    static constexpr int status[] = {0, 5, 4, 6};
    Delivery d;
    d.status = status[static_cast<int>(result.kind)];
    d.err = twoLines(utf8FromCp1251(result.message), diagnosis);
    return d;
}

}  // namespace

const Convention kattis{"kattis", kattisParse, kattisFormat, 1};
const Convention cms{"cms", cmsParse, cmsFormat, 1};
const Convention testlib{"testlib", testlibParse, testlibFormat, 3};
const Convention ejudge{"ejudge", ejudgeParse, ejudgeFormat, 6};

judgement::Result judgeError(std::string message) {
    judgement::Result result;
    result.kind = Kind::judgeError;
    result.message = std::move(message);
    return result;
}

std::string cmsSafe(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        length = std::min(length, utf8.size() - i);
        char32_t cp = b;
        if (length == 2) cp = (char32_t(b & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
        bool refused = (cp < 0x20 && cp != '\t') || (cp >= 0x7F && cp <= 0xBF);
        if (refused)
            out += '?';
        else
            out.append(utf8, i, length);
        i += length;
    }
    return out;
}

std::string xmlSafe(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else if (static_cast<unsigned char>(c) < 0x20)
            out += '.';
        else
            out += c;
    }
    return out;
}

}  // namespace adapters
