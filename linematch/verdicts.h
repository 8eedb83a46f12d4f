// SPDX-License-Identifier: MIT
// Every message linematch can write, as the Windows-1251 bytes the judge
// expects. A verdict line is the score, " - ", one of these, then CR LF.
#pragma once

#include <string_view>

#include "platform/cp1251.h"

namespace linematch::verdicts {

inline constexpr std::string_view kMatch = "числа збігаються"_cp1251;
inline constexpr std::string_view kDiffer = "числа різні"_cp1251;
inline constexpr std::string_view kNoAnswerPath = "не вказано шлях до файлу з відповіддю"_cp1251;
inline constexpr std::string_view kBadScore = "не вдалось прочитати кількість балів за тест"_cp1251;
inline constexpr std::string_view kNoOutput = "не вдалось відкрити вихідний файл учасника"_cp1251;
inline constexpr std::string_view kNoAnswer = "не вдалось відкрити файл з відповіддю"_cp1251;

}  // namespace linematch::verdicts
