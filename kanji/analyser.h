// The words of a text and their dictionary readings, from MeCab with the IPA
// dictionary. One model is shared by every thread; each thread gets a tagger
// and a lattice of its own on its first use.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace moxelu::kanji {

// Where the dictionary is: empty for MeCab's own setting (/etc/mecabrc).
// Loads the model on the first call; later calls give the first answer. The
// error says which package to install.
std::expected<void, std::string> OpenAnalyser(const std::string& dictionaryDir = {});

enum class WordKind : unsigned char { Other, Particle, Number, Interjection };

// Reading and kind are given for the words that hold kanji, and the kind
// for those ending in は, for へ and を and for digits; the others are kana
// or symbols that read as written.
struct Word {
    size_t begin, end;     // bytes of the analysed text
    std::string reading;   // katakana, as the dictionary spells it; empty when it has none
    WordKind kind;
    bool pronouncedWa;     // the dictionary pronounces its last kana ワ
    const char* feature;   // the dictionary's fields for it, comma-separated; held by the model
    size_t latticeBegin;   // where the analyser placed it: before the spaces that precede it
    bool holdsKanji;
};

// A word's part of speech as the dictionary gives it ("名詞,固有名詞,人名,姓"),
// and its dictionary form ("行く" for 行っ; empty where it has none).
std::string_view PartOfSpeech(const Word& word);
std::string_view DictionaryForm(const Word& word);

// The reading of the likeliest other analysis of the word's bytes whose part
// of speech does not begin with `forbidden` (金 read as a noun rather than
// as a name), or an empty string where there is none. Only for a word of
// the line this thread analysed last.
std::string ReadingOtherThan(const Word& word, std::string_view forbidden);

// The words of one line of valid UTF-8 (no line break, no zero byte). The
// spaces between words belong to none of them. Needs OpenAnalyser() to have
// succeeded; an analysis that fails gives no words.
std::vector<Word> AnalyseLine(std::string_view line);

}  // namespace moxelu::kanji
