// SPDX-License-Identifier: MIT
// The lines gridflip must write, spelled out again on the test side (not
// taken from the program's table) so that a wrong text cannot pass.
#pragma once

#include <string>
#include <string_view>

#include "gridflip/testing/reference.h"
#include "platform/cp1251.h"

namespace expected {

inline std::string line(std::string_view text) {
    return std::string(text) + "\r\n";
}

// Puts the square's number in twice, once for each language of the message: square("a ", 3, " b ",
// " c") gives "a 3 b 3 c" and CR LF. The tail is needed only where text follows the second number.
inline std::string square(std::string_view head, long long k, std::string_view middle,
                          std::string_view tail = "") {
    std::string n = std::to_string(k);
    return line(std::string(head) + n + std::string(middle) + n + std::string(tail));
}

inline const std::string usage =
    line("Usage: test.exe <max_score> <input_file> <output_file> <answer_file>");
// The blank before the 0 belongs to the line: scores are right-aligned in two characters, and each
// failing verdict here scores 0.
inline const std::string missing =
    line(" 0 - Відсутній файл виводу | Output file is missing"_cp1251);
inline const std::string format = line(" 0 - Невірний формат виводу | Wrong output format"_cp1251);
inline const std::string trailing = line(
    " 0 - Невірний формат виводу, непередбачені дані у кінці файлу | Wrong output format. Unexpected data in the end of file"_cp1251);

// Takes the score as finished text, padding included, so a test states " 5", "12" or "100" itself
// and a padding error in the program shows up as a mismatch.
inline std::string pass(std::string_view score) {
    return line(std::string(score) + " - OK");
}

// For a count of -1 where the jury has a solution; the second number stands before the tail, not
// at the end of the line.
inline std::string claimed(long long k) {
    return square(
        " 0 - Невірна відповідь для квадрату "_cp1251, k,
        ". Програма вивела -1, проте зведення квадрату можливе | Wrong answer, output declares that there is no solution for square #"_cp1251,
        " but there is");
}
inline std::string earlyEnd(long long k) {
    return square(" 0 - Невірний формат виводу, непередбачений кінець файлу, квадрат "_cp1251, k,
                  " | Wrong output format. Unexpected end of file, square #");
}
inline std::string index(long long k) {
    return square(
        " 0 - Невірний формат виводу, номер рядка або стовпчика поза межами, квадрат "_cp1251, k,
        " | Wrong output format. Number of column or row turned out to be out of range, square #");
}
inline std::string sign(long long k) {
    return square(
        " 0 - Невірний формат виводу, перший символ рядка не + і не -, квадрат "_cp1251, k,
        " | Wrong output format. First symbol of line turned out to be neither + nor -, square #");
}
inline std::string wrongMoves(long long k) {
    return square(
        " 0 - Невірна відповідь для квадрату "_cp1251, k,
        ". Послідовність ходів не приводить до потрібного результату | Wrong answer. Solution is wrong for square #"_cp1251);
}

// The first line ends in a bare LF and only the last in CR LF. Module and offset are parameters
// because they depend on the build; the argument appears between the quotes unchanged, blanks
// included.
inline std::string conversion(std::string_view module, std::string_view offset,
                              std::string_view argument) {
    return "Exception ConversionError in module " + std::string(module) + " at " +
           std::string(offset) + ".\n'" + std::string(argument) +
           "' is not a valid integer value.\r\n";
}

// The line for the reference model's verdict; `score` is the pass's score
// field.
inline std::string verdictLine(const reference::Verdict& verdict, std::string_view score) {
    using Kind = reference::Verdict::Kind;
    // Only the kinds that concern one square use verdict.k; for the others it is left at 0 and
    // ignored.
    switch (verdict.kind) {
        case Kind::pass:
            return pass(score);
        case Kind::wrongFormat:
            return format;
        case Kind::trailingData:
            return trailing;
        case Kind::claimedImpossible:
            return claimed(verdict.k);
        case Kind::earlyEnd:
            return earlyEnd(verdict.k);
        case Kind::indexOutOfRange:
            return index(verdict.k);
        case Kind::wrongSign:
            return sign(verdict.k);
        case Kind::wrongMoves:
            return wrongMoves(verdict.k);
    }
    // Reached only for a value outside the enumerators; the empty string equals none of the lines
    // above, so a comparison with real output would fail.
    return {};
}

// Input squares shared by the in-process and black-box tables: `scrambled` is
// `uniform` after +1 then -2, so "-2" then "+1" undoes it.
inline const std::string uniform = "2\n1 1 2 2\n1 1 2 2\n3 3 4 4\n3 3 4 4\n";
// Traced from `uniform`: +1 turns row 1 from 1 1 2 2 into 2 2 1 1, then -2 reverses column 2 from
// 2 1 3 3 to 3 3 1 2. Both moves touch the cell in row 1, column 2, so the order of undoing them
// matters.
inline const std::string scrambled = "2\n2 3 1 1\n1 3 2 2\n3 1 4 4\n3 2 4 4\n";

}  // namespace expected
