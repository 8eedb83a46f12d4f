// SPDX-License-Identifier: MIT
// Every text gridflip writes, as Windows-1251 bytes. A verdict line is the
// score right-aligned in two characters, " - ", one of these, then CR LF.
#pragma once

#include <string_view>

#include "platform/cp1251.h"

namespace gridflip::verdicts {

inline constexpr std::string_view kUsage =
    "Usage: test.exe <max_score> <input_file> <output_file> <answer_file>"_cp1251;

inline constexpr std::string_view kMissingOutput =
    "Відсутній файл виводу | Output file is missing"_cp1251;
inline constexpr std::string_view kTrailingData =
    "Невірний формат виводу, непередбачені дані у кінці файлу"
    " | Wrong output format. Unexpected data in the end of file"_cp1251;
inline constexpr std::string_view kWrongFormat =
    "Невірний формат виводу | Wrong output format"_cp1251;
inline constexpr std::string_view kPass = "OK"_cp1251;

// A verdict on square k: head, k, middle, k, tail.
struct SquareVerdict {
    std::string_view head, middle, tail;
};

inline constexpr SquareVerdict kClaimedImpossible{
    "Невірна відповідь для квадрату "_cp1251,
    ". Програма вивела -1, проте зведення квадрату можливе"
    " | Wrong answer, output declares that there is no solution for square #"_cp1251,
    " but there is"_cp1251};
inline constexpr SquareVerdict kEarlyEnd{
    "Невірний формат виводу, непередбачений кінець файлу, квадрат "_cp1251,
    " | Wrong output format. Unexpected end of file, square #"_cp1251, ""};
inline constexpr SquareVerdict kIndexOutOfRange{
    "Невірний формат виводу, номер рядка або стовпчика поза межами, квадрат "_cp1251,
    " | Wrong output format. Number of column or row turned out to be out of range, square #"_cp1251,
    ""};
inline constexpr SquareVerdict kWrongSign{
    "Невірний формат виводу, перший символ рядка не + і не -, квадрат "_cp1251,
    " | Wrong output format. First symbol of line turned out to be neither + nor -, square #"_cp1251,
    ""};
inline constexpr SquareVerdict kWrongMoves{
    "Невірна відповідь для квадрату "_cp1251,
    ". Послідовність ходів не приводить до потрібного результату"
    " | Wrong answer. Solution is wrong for square #"_cp1251,
    ""};

// The conversion report around the program's file name, the offset of the
// failing code and argument 1: two lines, the first ending in a lone LF (the
// writer adds the CR LF of the second).
struct ConversionReport {
    std::string_view beforeName, beforeOffset, beforeArgument, afterArgument;
};

inline constexpr ConversionReport kConversion{"Exception ConversionError in module ", " at ",
                                              ".\n'", "' is not a valid integer value."};

}  // namespace gridflip::verdicts
