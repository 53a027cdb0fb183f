// Reading kanji: UTF-8 Japanese text in, the same text out with each word
// that holds kanji read in hiragana (or, for furigana, followed by its
// reading in parentheses). Kana stay as written; everything that is not part
// of a Japanese word passes through unchanged.
//
// Where a word's reading comes from, the first source that has one wins:
//   - a given reading: a run of kanji directly followed by kana in "( )" or
//     "（ ）", as in 運命(さだめ); it is read as written there;
//   - the user's word list;
//   - the built-in corrections (numbers before counters, 一人, words the
//     dictionary cuts wrong);
//   - the dictionary.
// A list entry matches a run of whole consecutive words of the analysis,
// the longest entry first, so that a word inside a longer one is not taken
// for itself; a number written in several words counts as one word.
#pragma once

#include <string>
#include <string_view>

#include "analyser.h"
#include "word_list.h"

namespace moxelu::kanji {

struct ReadSettings {
    const WordList* userWords = nullptr;
    // The particles は へ を and the last kana of こんにちは and こんばんは as
    // they are said, わ え お, rather than as written.
    bool pronounced = false;
};

// The text read. OpenAnalyser() must have succeeded. Bytes that are no UTF-8
// pass through unread.
std::string ReadKanji(std::string_view text, const ReadSettings& settings);

// The text with the reading of each run of kanji in ASCII parentheses right
// after it: 東京へ行きました gives 東京(とうきょう)へ行(い)きました. Given
// readings stay as they stand; particles are as written.
std::string AddFurigana(std::string_view text, const ReadSettings& settings);

}  // namespace moxelu::kanji
