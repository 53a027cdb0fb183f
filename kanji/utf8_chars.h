// The characters that reading kanji cares about, in UTF-8: which are kanji,
// which are kana, and hiragana for katakana.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace moxelu::kanji {

// The code point at text[at] and its length in bytes. A byte that begins no
// valid sequence gives U+FFFD with length 1, so that a walk never stalls.
char32_t DecodeAt(std::string_view text, size_t at, size_t& length);

// Kanji: the CJK ideographs and the marks written among them (々 〆 〇).
bool IsKanji(char32_t c);
// Hiragana, katakana (with their small and voiced forms) and the long-vowel mark.
bool IsKana(char32_t c);

// The UTF-8 bytes of a code point.
std::string EncodeUtf8(char32_t c);

// 0-9 or ０-９.
bool IsDigit(char32_t c);
// A-Z and a-z, ASCII or full-width.
bool IsLatinLetter(char32_t c);

// Where the character that ends at `end` begins (0 for 0).
size_t LastCharStart(std::string_view text, size_t end);

// The parts of `text` between the `separator` bytes.
std::vector<std::string_view> SplitFields(std::string_view text, char separator);

// The bytes of the kanji that `text` begins with (彷徨 of 彷徨う).
size_t LeadingKanjiLength(std::string_view text);

bool HoldsKanji(std::string_view text);
// True for a non-empty text of kana alone.
bool IsAllKana(std::string_view text);

// Katakana as hiragana (ァ..ン to ぁ..ん); everything else as it is. ヴ ヵ ヶ
// stay: code page 936 has no hiragana for them.
std::string ToHiragana(std::string_view text);

}  // namespace moxelu::kanji
