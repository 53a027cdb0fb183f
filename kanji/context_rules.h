// Readings decided by a word's neighbours: rules kept as data, in the
// built-in rules.tsv or in a user's word list, as lines of tab-separated
// fields:
//
//   WORD  READING  CONDITION [CONDITION ...]
//
// WORD is the word as written or its dictionary form (行く for 行った),
// or * for any word of one kanji. READING is kana, or ✕ and a part of
// speech whose readings the word may not take (✕名詞,固有名詞,人名: not read
// as a name); the likeliest other analysis of the word is read instead.
// Each CONDITION is SIDE KIND [not] VALUES:
//   SIDE   previous, next, or two words away: previous2, next2
//   KIND   is (as written), base (dictionary form), pos (part of speech,
//          from its start: 助詞 or 名詞,接尾,助数詞)
//   VALUES one or more, separated by |; with "is", start and end stand for
//          no word there.
// All conditions of a rule must hold. Rules are tried in order and the
// first that holds wins; with none, the analysis stands.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "analyser.h"

namespace moxelu::kanji {

struct Condition {
    enum class Kind : unsigned char { Written, Base, PartOfSpeech };
    int offset;  // -2, -1, 1 or 2 words away
    Kind kind;
    bool negated;
    std::vector<std::string> values;
};

struct Rule {
    std::string word;       // "*" for any word of one kanji
    std::string reading;    // empty where the rule forbids a part of speech
    std::string forbidden;  // that part of speech
    std::vector<Condition> conditions;
};

// The rule that the fields after a line's word and reading make, or why
// they make none.
std::expected<Rule, std::string> ParseRule(std::string_view word, std::string_view reading,
                                           const std::vector<std::string_view>& conditions);

// Whether every condition of the rule holds for words[i] of the line.
bool Holds(const Rule& rule, std::string_view line, const std::vector<Word>& words, size_t i);

// The reading a rule gives words[i], or an empty string where it gives none
// (a forbidden part of speech the word does not have, or no other analysis).
// A rule written for a dictionary form gives the word's inflected form:
// 行く ゆく reads 行っ ゆっ.
std::string ReadingByRule(const Rule& rule, std::string_view line, const Word& word);

// The built-in rules, rules.tsv compiled in.
std::string_view RulesText();

}  // namespace moxelu::kanji
