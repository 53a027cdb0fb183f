// Numbers read by rule: 二千十九 にせんじゅうきゅう, 三百 さんびゃく,
// 1,000 せん, １９９９ せんきゅうひゃくきゅうじゅうきゅう, 3万 さんまん.
#pragma once

#include <optional>
#include <string_view>

#include "counters.h"

namespace moxelu::kanji {

// Whether the character may be part of a written number: a kanji numeral
// (〇 零 一 … 九 十 百 千 万 億 兆), 何, a digit (ASCII or full-width) or ",".
bool IsNumberCharacter(char32_t c);

// Whether digits stand right before つ, a counter written in kana alone
// (3つ), which reads otherwise than written though the text holds no kanji.
bool HoldsCountedDigits(std::string_view text);

// The reading of `written`, a number in kanji numerals (with 何 first, as
// in 何百), in digits with "," between groups of three, or in digits
// followed by 万 億 兆, of any value below 10^16; nothing when it is no
// such number (十十, 二三, 1,00).
std::optional<CountedReading> ReadNumber(std::string_view written);

}  // namespace moxelu::kanji
