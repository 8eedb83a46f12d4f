// SPDX-License-Identifier: MIT
// Every text check writes, as the Windows-1251 bytes the judge expects. A
// verdict line is the score right-aligned in two characters, " - ", one of
// these, then CR LF. The output-file and answer-file messages are spelt with
// the Latin letter i inside their Ukrainian words, as the judge expects them.
#pragma once

#include <string_view>

#include "platform/cp1251.h"

namespace check::verdicts {

inline constexpr std::string_view kUsage = "Usage: <max-score> <input> <output> <answer>";

inline constexpr std::string_view kMaxScore = "Не вдалось зчитати максимальний бал!"_cp1251;
inline constexpr std::string_view kOutputFile = "Не вдалось вiдкрити вихiдний файл!"_cp1251;
inline constexpr std::string_view kAnswerFile = "Не вдалось вiдкрити файл вiдповiдей!"_cp1251;
inline constexpr std::string_view kPass = "Всі числа співпадають!"_cp1251;
inline constexpr std::string_view kCount = "Різна кількість чисел у файлах!"_cp1251;

// A message with the place of the deciding pair between its two halves.
struct PlaceMessage {
    std::string_view head, tail;
};

inline constexpr PlaceMessage kUnreadable{"Не можна зчитати "_cp1251, "-те число!"_cp1251};
inline constexpr PlaceMessage kDifference{"Різні числа на "_cp1251, "-ому місці!"_cp1251};

}  // namespace check::verdicts
