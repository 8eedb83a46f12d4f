// SPDX-License-Identifier: MIT
#include "adapters/conventions.h"

#include <algorithm>

#include "adapters/encoding.h"

namespace adapters {
namespace {

using judgement::Kind;

Call invalid(std::string problem) {
    Call call;
    call.problem = std::move(problem);
    return call;
}

// A valid call of the one test named by the files, in the order input,
// output, answer. Every judge hands the checker the jury's output as the
// answer.
Call valid(std::string input, std::string output, std::string answer) {
    Call call;
    call.valid = true;
    call.test = {1, std::move(input), std::move(output), std::move(answer),
                 judgement::AnswerForm::juryOutput};
    return call;
}

Call usage(const std::string& program, const char* arguments) {
    return invalid("usage: " + program + " " + arguments);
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

Call kattisParse(const std::string& program, const std::vector<std::string>& args) {
    if (args.size() < 3) return usage(program, "input answer feedback_dir [flags...] < output");
    // Else the jury's message would go nowhere, or into the working folder.
    if (args[2].empty()) return invalid("the feedback folder argument is empty");
    Call call = valid(args[0], judgement::standardInput, args[1]);
    call.kattis.feedbackDir = args[2];
    // A package carried over from the four-argument judge keeps its answers.
    if (std::find(args.begin() + 3, args.end(), "values") != args.end())
        call.test.answerForm = judgement::AnswerForm::answer;
    return call;
}

Delivery kattisFormat(const judgement::Result& result, const std::string& diagnosis,
                      const Call& call) {
    Delivery d;
    std::string text = twoLines(utf8FromCp1251(result.message), diagnosis);
    d.status = result.kind == Kind::accepted ? 42 : result.kind == Kind::judgeError ? 1 : 43;
    // An accepted test tells the jury nothing a file would add: exit 42 alone,
    // as the judges' own default validator leaves it.
    if (result.kind != Kind::accepted && !call.streamsOnly && !call.kattis.feedbackDir.empty()) {
        std::string dir = call.kattis.feedbackDir;
        if (!isSeparator(dir.back())) dir += '/';
        d.files.emplace_back(dir + "judgemessage.txt", text);
        d.namedBy = platform::NamedBy::program;
    }
    // The judging system shows a failed validator's standard error.
    if (result.kind == Kind::judgeError) d.err = text;
    return d;
}

// ---- CMS ----

Call cmsParse(const std::string& program, const std::vector<std::string>& args) {
    if (args.size() < 3) return usage(program, "input correct_output contestant_output");
    return valid(args[0], args[2], args[1]);
}

Delivery cmsFormat(const judgement::Result& result, const std::string& diagnosis, const Call&) {
    Delivery d;
    // The first line reaches the contestant. Of the lines after it CMS reads
    // only those that start "ADMIN_MESSAGE:", as text for the admins, and
    // fails the whole evaluation on a character its sanitiser refuses.
    d.err = cmsSafe(utf8FromCp1251(result.message)) + "\n";
    if (!diagnosis.empty()) d.err += "ADMIN_MESSAGE: " + printableAscii(diagnosis) + "\n";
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

// testlib's checkers take these two anywhere among their arguments, each
// with its value; a checker that does not ask for them ignores them.
bool isTestlibOption(const std::string& arg) {
    return arg == "--testset" || arg == "--group";
}

Call testlibParse(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!isTestlibOption(args[i])) {
            files.push_back(args[i]);
            continue;
        }
        // testlib's own refusals: a testset must not be empty, a group may be.
        if (args[i] == "--testset" && (i + 1 == args.size() || args[i + 1].empty()))
            return invalid("Expected non-empty testset after --testset command line parameter");
        if (i + 1 == args.size())
            return invalid("Expected group after --group command line parameter");
        ++i;
    }
    const char* arguments =
        "[--testset NAME] [--group NAME] input output answer [result_file [-appes]]";
    if (files.size() < 3 || files.size() > 5) return usage(program, arguments);
    if (files.size() == 5 && files[4] != "-appes" && files[4] != "-APPES")
        return usage(program, arguments);
    Call call = valid(files[0], files[1], files[2]);
    if (files.size() >= 4) call.testlib.resultFile = files[3];
    call.testlib.appes = files.size() == 5;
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
    std::string text = utf8FromCp1251(result.message);
    if (!diagnosis.empty()) text += "; " + diagnosis;
    if (call.streamsOnly || call.testlib.resultFile.empty()) {
        d.err = prefix[k] + text + kTestlibLineEnd;
        return d;
    }
    // testlib points the judge at the file: an empty line, then this one.
    d.err = std::string(kTestlibLineEnd) + "See file to check exit message" + kTestlibLineEnd;
    if (call.testlib.appes) {
        // The encoding testlib writes after setAppesModeEncoding("utf-8").
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
        xml += std::string("<result outcome = \"") + outcome[k] + "\">";
        xml += xmlSafe(text) + "</result>" + kTestlibLineEnd;
        d.files.emplace_back(call.testlib.resultFile, xml);
    } else {
        d.files.emplace_back(call.testlib.resultFile, text);
    }
    return d;
}

// ---- ejudge ----

Call ejudgeParse(const std::string& program, const std::vector<std::string>& args) {
    if (args.size() < 3) return usage(program, "input output answer [info]");
    return valid(args[0], args[1], args[2]);
}

// The longest checker comment ejudge in UTF-8 mode shows whole; it cuts a
// longer one to 120 bytes and "...".
constexpr std::size_t kEjudgeCommentBytes = 128;

// The comment ejudge makes of the text: each control byte a space, the
// spaces at the end dropped.
std::size_t ejudgeCommentBytes(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return end;
}

// ejudge joins the checker's standard output and error into one "checker
// comment" and, under common settings, shows it to the contestant: the
// diagnosis, which quotes the jury's answer, stays out. A text too long to
// be shown whole gives way to the part after its last " | ", gridflip's
// English half, which carries the same verdict.
Delivery ejudgeFormat(const judgement::Result& result, const std::string&, const Call&) {
    static constexpr int status[] = {0, 5, 4, 6};
    Delivery d;
    d.status = status[static_cast<int>(result.kind)];
    std::string after = "\n";
    if (result.answerHoldsValues) after.append(valuesHint(ejudge)).append("\n");
    const std::string message = utf8FromCp1251(result.message);
    const std::size_t bar = message.rfind(" | ");
    const bool whole = ejudgeCommentBytes(message + after) <= kEjudgeCommentBytes;
    d.err = whole || bar == std::string::npos ? message : message.substr(bar + 3);
    d.err += after;
    return d;
}

// What the jury does when gridflip's answer is the four-argument judge's.
constexpr const char* kJuryOutputsFix = "make each answer the jury solution's output";

}  // namespace

const Convention kattis{"kattis", kattisParse, kattisFormat, 1,
                        "add the validator flag values, or make each answer the jury "
                        "solution's output"};
const Convention cms{"cms", cmsParse, cmsFormat, 1, kJuryOutputsFix};
const Convention testlib{"testlib", testlibParse, testlibFormat, 3, kJuryOutputsFix};
const Convention ejudge{"ejudge", ejudgeParse, ejudgeFormat, 6, kJuryOutputsFix};

std::string valuesHint(const Convention& convention) {
    return std::string("the answer holds one value per square: ") + convention.valuesFix;
}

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

std::string printableAscii(const std::string& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        }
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
