// Lists of words and their readings: the user's dictionary, the built-in
// corrections and the built-in rules, all UTF-8 lines "word<TAB>reading",
// or rules that read a word by its neighbours (context_rules.h), with blank
// lines and lines starting with # allowed.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "context_rules.h"

namespace moxelu::kanji {

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

// The kanji of a listed verb or adjective, read, and how its other forms
// go on: 彷徨う さまよう gives 彷徨 さまよ, followed by one of わいうえおっ;
// 信じる しんじる gives 信 しん, followed by じ and one of なまてた….
struct Stem {
    std::string reading;
    std::string okurigana;     // kana written after the kanji in every form
    std::u32string followers;  // the kana that may come after those

    bool begins(std::string_view afterKanji) const;
};

struct WordList {
    std::unordered_map<std::string, std::string, StringHash, std::equal_to<>> readings;
    // Listed words that inflect, by their kanji.
    std::unordered_map<std::string, std::vector<Stem>, StringHash, std::equal_to<>> stems;
    // Rules in the order written, and where to find them: by the word they
    // are written for, and those for any word of one kanji.
    std::vector<Rule> rules;
    std::unordered_map<std::string, std::vector<size_t>, StringHash, std::equal_to<>> rulesByWord;
    std::vector<size_t> rulesForAnyKanji;
    size_t longestWord = 0;  // in bytes
    // Which characters begin a word or a rule's word of the list, by code
    // point (those beyond U+FFFF share the last place): a word that begins
    // with no such character needs no look-up.
    std::vector<bool> firstCharacters;
    // Whether a word or a rule's word begins with something other than a
    // kanji: otherwise only words with kanji need a look-up.
    bool beginsWithKana = false;

    void add(std::string_view word, std::string_view reading);
    void add(Rule rule);
    void markFirstCharacter(std::string_view word);
    bool mayBeginWith(char32_t c) const { return !firstCharacters.empty() && firstCharacters[std::min<char32_t>(c, 0xFFFF)]; }
};

// Reads the lines of a list; `name` names it in the error, which also gives
// the line number ("dict.tsv:3: ...").
std::expected<WordList, std::string> ParseWordList(std::string_view text, std::string_view name);

// Reads the list in a file.
std::expected<WordList, std::string> LoadWordList(const std::string& path);

// The corrections and the rules that come with the program, read once.
const WordList& BuiltInCorrections();
const WordList& BuiltInRules();

// The texts of corrections.tsv and inflections.tsv, compiled in.
std::string_view CorrectionsText();
std::string_view InflectionsText();

}  // namespace moxelu::kanji
