/*
 * Parses a word list's context rules and tests them against an analysed line. ParseRule turns a
 * word, a reading and condition texts into a Rule: a reading that begins with ✕ keeps the part of
 * speech after it, and any other reading must be all kana. Holds needs every condition to match
 * the word at its offset from word i, and ReadingByRule then gives the reading, carrying a rule
 * written for a dictionary form over to its inflected forms. matchRules in choices.cpp calls them
 * in that order.
 */
#include "context_rules.h"

#include "utf8_chars.h"

namespace moxelu::kanji {

namespace {

constexpr std::string_view kForbid = "✕";

std::expected<Condition, std::string> parseCondition(std::string_view text) {
    std::vector<std::string_view> tokens;
    // Repeated spaces give empty fields, which are dropped, so "next  is A" parses as "next is A".
    for (const std::string_view token : SplitFields(text, ' '))
        if (!token.empty()) tokens.push_back(token);
    auto form = [&] {
        std::string why = "'";
        why += text;
        why += "' is no condition (previous|next|previous2|next2 is|base|pos [not] A|B)";
        return std::unexpected(why);
    };
    // Either three tokens, or four with "not" third: "previous pos not 名詞" is four tokens and
    // makes a negated condition.
    if (tokens.size() != 3 && !(tokens.size() == 4 && tokens[2] == "not")) return form();
    Condition condition{};
    if (tokens[0] == "previous") condition.offset = -1;
    else if (tokens[0] == "next") condition.offset = 1;
    else if (tokens[0] == "previous2") condition.offset = -2;
    else if (tokens[0] == "next2") condition.offset = 2;
    else return form();
    if (tokens[1] == "is") condition.kind = Condition::Kind::Written;
    else if (tokens[1] == "base") condition.kind = Condition::Kind::Base;
    else if (tokens[1] == "pos") condition.kind = Condition::Kind::PartOfSpeech;
    else return form();
    condition.negated = tokens.size() == 4;
    // "A|B" gives two values; an empty value, as in "A||B" or a trailing "|", is refused.
    for (const std::string_view value : SplitFields(tokens.back(), '|')) {
        if (value.empty()) return form();
        condition.values.emplace_back(value);
    }
    return condition;
}

bool matches(const Condition& condition, std::string_view line, const std::vector<Word>& words, size_t i) {
    const long at = static_cast<long>(i) + condition.offset;
    const bool none = at < 0 || at >= static_cast<long>(words.size());
    bool found = false;
    for (const std::string& value : condition.values) {
        if (none) {
            // Past either end of the line, only the Written kind with "start" or "end" matches:
            // "previous is start" holds for word 0, whose offset gives -1.
            found = condition.kind == Condition::Kind::Written && (value == "start" || value == "end");
        } else {
            const Word& word = words[static_cast<size_t>(at)];
            switch (condition.kind) {
                case Condition::Kind::Written: found = line.substr(word.begin, word.end - word.begin) == value; break;
                case Condition::Kind::Base: found = DictionaryForm(word) == value; break;
                case Condition::Kind::PartOfSpeech: found = PartOfSpeech(word).starts_with(value); break;
            }
        }
        if (found) break;
    }
    // Negation flips the result after every value has been tried, so "not A|B" holds only when
    // neither matches, and also where no word lies at the offset for base and pos.
    return found != condition.negated;
}

}  // namespace

std::expected<Rule, std::string> ParseRule(std::string_view word, std::string_view reading,
                                           const std::vector<std::string_view>& conditions) {
    Rule rule{std::string(word), {}, {}, {}};
    // A ✕ rule leaves the reading empty; `forbidden` holds the part-of-speech prefix written after
    // the mark.
    if (reading.starts_with(kForbid)) {
        rule.forbidden = reading.substr(kForbid.size());
        if (rule.forbidden.empty()) return std::unexpected("no part of speech after ✕");
    } else if (!IsAllKana(reading)) {
        return std::unexpected("the reading holds something other than kana");
    } else {
        rule.reading = reading;
    }
    for (const std::string_view text : conditions) {
        auto condition = parseCondition(text);
        if (!condition) return std::unexpected(condition.error());
        rule.conditions.push_back(std::move(*condition));
    }
    return rule;
}

bool Holds(const Rule& rule, std::string_view line, const std::vector<Word>& words, size_t i) {
    for (const Condition& condition : rule.conditions)
        if (!matches(condition, line, words, i)) return false;
    return true;
}

std::string ReadingByRule(const Rule& rule, std::string_view line, const Word& word) {
    if (!rule.forbidden.empty()) {
        if (!PartOfSpeech(word).starts_with(rule.forbidden)) return {};
        // The reading comes from the cheapest other analysis of the same bytes, folded to
        // hiragana; it is empty where there is none, and the caller then tries the next rule.
        return ToHiragana(ReadingOtherThan(word, rule.forbidden));
    }
    const std::string_view written = line.substr(word.begin, word.end - word.begin);
    if (written == rule.word || rule.word == "*") return rule.reading;
    // Written for the dictionary form: the kanji read as there, the kana
    // after them as written (行く ゆく, 行っ ゆっ).
    const size_t kanjiEnd = LeadingKanjiLength(rule.word);
    const std::string_view okurigana = std::string_view(rule.word).substr(kanjiEnd);
    // Example: the rule 行く ゆく and the word 行っ. One kanji gives kanjiEnd 3, the okurigana is く, and
    // ゆく ends with it. The tail is っ, so the result is ゆ plus っ, ゆっ.
    if (kanjiEnd == 0 || !written.starts_with(std::string_view(rule.word).substr(0, kanjiEnd)) ||
        !rule.reading.ends_with(okurigana))
        return {};
    const std::string_view tail = written.substr(kanjiEnd);
    if (!tail.empty() && !IsAllKana(tail)) return {};
    return rule.reading.substr(0, rule.reading.size() - okurigana.size()) + std::string(tail);
}

}  // namespace moxelu::kanji
