#include "choices.h"

#include <algorithm>
#include <optional>

#include "context_rules.h"
#include "numbers.h"
#include "utf8_chars.h"

namespace moxelu::kanji {

namespace {

bool isKanjiNumber(std::string_view line, const Word& word) {
    if (word.kind != WordKind::Number) return false;
    const std::string_view number = line.substr(0, word.end);
    for (size_t at = word.begin, length; at < word.end; at += length)
        if (!IsKanji(DecodeAt(number, at, length))) return false;
    return true;
}

// Numbers written in kanji in several words (三 百) become one word (三百).
void joinNumbers(std::string_view line, std::vector<Word>& words) {
    size_t kept = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        if (kept > 0 && isKanjiNumber(line, words[i]) && isKanjiNumber(line, words[kept - 1]) &&
            words[kept - 1].end == words[i].begin) {
            words[kept - 1].end = words[i].end;
            words[kept - 1].reading += words[i].reading;
            continue;
        }
        if (kept != i) words[kept] = std::move(words[i]);
        ++kept;
    }
    words.resize(kept);
}

// Marks where entries of `list` match, longest first, on words not yet taken.
void matchList(std::string_view line, const std::vector<Word>& words, const WordList& list, Chosen& chosen) {
    if (list.readings.empty()) return;
    for (size_t i = 0; i < words.size();) {
        if (chosen.taken(i)) {
            i = chosen.groups[i].end;
            continue;
        }
        size_t firstLength;
        if ((!list.beginsWithKana && !words[i].holdsKanji) ||
            !list.mayBeginWith(DecodeAt(line, words[i].begin, firstLength))) {
            ++i;
            continue;
        }
        size_t matchedEnd = 0;
        const std::string* reading = nullptr;
        for (size_t j = i; j < words.size() && !chosen.taken(j); ++j) {
            if (j > i && words[j].begin != words[j - 1].end) break;  // a space between
            const size_t length = words[j].end - words[i].begin;
            if (length > list.longestWord) break;
            const auto found = list.readings.find(line.substr(words[i].begin, length));
            if (found != list.readings.end()) matchedEnd = j + 1, reading = &found->second;
        }
        if (reading) {
            chosen.take(i, matchedEnd, *reading, Chosen::List);
            i = matchedEnd;
        } else {
            ++i;
        }
    }
}

// Marks inflected forms of the list's verbs and adjectives: the kanji of a
// listed 彷徨う or 瞬く, as a run of whole words or the start of one,
// followed by kana of one of its forms (彷徨わない, 瞬いて), read as the list
// says, the kana as written.
void matchInflected(std::string_view line, const std::vector<Word>& words, const WordList& list, Chosen& chosen) {
    if (list.stems.empty()) return;
    for (size_t i = 0; i < words.size(); ++i) {
        size_t firstLength;
        if (chosen.taken(i) || !words[i].holdsKanji || !list.mayBeginWith(DecodeAt(line, words[i].begin, firstLength)))
            continue;
        const size_t kanjiEnd = words[i].begin + LeadingKanjiLength(line.substr(words[i].begin));
        const auto found = list.stems.find(line.substr(words[i].begin, kanjiEnd - words[i].begin));
        if (found == list.stems.end()) continue;
        // The word in which the kanji end; what follows them in it must be kana.
        size_t last = i;
        while (last < words.size() && words[last].end < kanjiEnd) ++last;
        if (last == words.size()) continue;
        const std::string_view tail = line.substr(kanjiEnd, words[last].end - kanjiEnd);
        if (!tail.empty() && !IsAllKana(tail)) continue;
        bool whole = true;
        for (size_t k = i + 1; k <= last; ++k) whole &= !chosen.taken(k) && words[k].begin == words[k - 1].end;
        if (!whole) continue;
        for (const Stem& stem : found->second) {
            if (!stem.begins(line.substr(kanjiEnd))) continue;
            chosen.take(i, last + 1, stem.reading + std::string(tail), Chosen::List);
            i = last;
            break;
        }
    }
}

// Reads by the list's rules the words with kanji not yet taken: for each,
// the first rule written for it (or for any word of one kanji) that holds.
void matchRules(std::string_view line, const std::vector<Word>& words, const WordList& list, Chosen& chosen) {
    if (list.rules.empty()) return;
    static const std::vector<size_t> kNone;
    auto rulesFor = [&](std::string_view word) -> const std::vector<size_t>& {
        if (word.empty()) return kNone;
        const auto found = list.rulesByWord.find(word);
        return found == list.rulesByWord.end() ? kNone : found->second;
    };
    std::vector<size_t> tried;
    for (size_t i = 0; i < words.size(); ++i) {
        if (chosen.taken(i) || !words[i].holdsKanji) continue;
        const std::string_view written = line.substr(words[i].begin, words[i].end - words[i].begin);
        size_t length;
        const char32_t first = DecodeAt(written, 0, length);
        const bool oneKanji = IsKanji(first) && length == written.size();
        // A rule's word and the dictionary form share the first kanji; and
        // only a word that ends in kana may be an inflected form.
        const bool listed = list.mayBeginWith(first);
        const bool kanaEnd = !IsKanji(DecodeAt(written, LastCharStart(written, written.size()), length));
        const std::string_view base = listed && kanaEnd ? DictionaryForm(words[i]) : written;
        const std::vector<size_t>& byWritten = listed ? rulesFor(written) : kNone;
        const std::vector<size_t>& byBase = base != written ? rulesFor(base) : kNone;
        if (byWritten.empty() && byBase.empty() && (!oneKanji || list.rulesForAnyKanji.empty())) continue;
        tried.assign(byWritten.begin(), byWritten.end());
        tried.insert(tried.end(), byBase.begin(), byBase.end());
        if (oneKanji) tried.insert(tried.end(), list.rulesForAnyKanji.begin(), list.rulesForAnyKanji.end());
        std::sort(tried.begin(), tried.end());
        std::optional<std::string_view> partOfSpeech;
        for (const size_t r : tried) {
            const Rule& rule = list.rules[r];
            if (!rule.forbidden.empty()) {
                if (!partOfSpeech) partOfSpeech = PartOfSpeech(words[i]);
                if (!partOfSpeech->starts_with(rule.forbidden)) continue;
            }
            if (!Holds(rule, line, words, i)) continue;
            std::string reading = ReadingByRule(rule, line, words[i]);
            if (reading.empty()) continue;
            chosen.take(i, i + 1, std::move(reading), Chosen::List);
            break;
        }
    }
}

bool isNumberWord(std::string_view word) {
    if (word.empty()) return false;
    for (size_t at = 0, length; at < word.size(); at += length)
        if (!IsNumberCharacter(DecodeAt(word, at, length))) return false;
    return true;
}

bool holdsDigit(std::string_view text) {
    for (size_t at = 0, length; at < text.size(); at += length)
        if (IsDigit(DecodeAt(text, at, length))) return true;
    return false;
}

// Digits that follow a letter, a digit or one of . : / - (ASCII or
// full-width) belong to something else: mp3, No.1, 24/7, １．５, the 10 of
// [02:10.50].
bool gluedToWhatPrecedes(std::string_view line, size_t begin) {
    static constexpr std::u32string_view kGlue = U".:/-．：／－";
    if (begin == 0) return false;
    size_t length;
    const char32_t c = DecodeAt(line, LastCharStart(line, begin), length);
    return IsLatinLetter(c) || IsDigit(c) || kGlue.find(c) != std::u32string_view::npos;
}

// The counter right after a number, the longest that ends with a word or
// with only kana after it in its word (分の, one word to the analyser).
struct CounterMatch {
    const Counter* counter = nullptr;
    size_t wordsEnd = 0;
    std::string_view kanaAfter;
};

// Whether the analyser's word can be the counter: no verb or adjective (何言って,
// 何着て), and, where the counter is only the start of the word, a reading
// that starts as the counter's does, its first kana voiced or not (分の
// ブンノ is 分, 通り トオリ is not 通).
bool readAsCounter(std::string_view line, const std::vector<Word>& words, size_t word, const Counter& counter,
                   bool kanaAfter) {
    const std::string_view pos = PartOfSpeech(words[word]);
    if (pos.starts_with("動詞") || pos.starts_with("形容詞")) return false;
    if (!kanaAfter) return true;
    const std::string reading = ToHiragana(words[word].reading);
    if (reading.empty() || counter.reading.empty()) return false;
    size_t first, counterFirst;
    DecodeAt(reading, 0, first);
    DecodeAt(counter.reading, 0, counterFirst);
    if (!std::string_view(reading).substr(first).starts_with(std::string_view(counter.reading).substr(counterFirst)))
        return false;
    // A fraction: 二分の一 is にぶんのいち, not minutes.
    const std::string_view written = line.substr(words[word].begin, words[word].end - words[word].begin);
    return !(written.ends_with("の") && word + 1 < words.size() && words[word + 1].kind == WordKind::Number &&
             counter.reading == "ふん");
}

CounterMatch findCounter(std::string_view line, const std::vector<Word>& words, size_t first, const Chosen& chosen) {
    CounterMatch match;
    if (first == words.size() || chosen.taken(first) || words[first].begin != words[first - 1].end) return match;
    const size_t begin = words[first].begin;
    size_t word = first;
    for (size_t at = begin, length; at < line.size() && at - begin < LongestCounter();) {
        DecodeAt(line, at, length);
        at += length;
        while (word < words.size() && words[word].end < at) {
            if (++word == words.size() || chosen.taken(word) || words[word].begin != words[word - 1].end) return match;
        }
        if (word == words.size()) break;
        const Counter* counter = FindCounter(line.substr(begin, at - begin));
        const std::string_view rest = line.substr(at, words[word].end - at);
        if (counter && (rest.empty() || IsAllKana(rest)) && readAsCounter(line, words, word, *counter, !rest.empty()))
            match = {counter, word + 1, rest};
    }
    return match;
}

// Marks numbers read by rule: a run of whole words of numerals, with the
// counter after it where there is one. Digits are read only before a
// counter, or with 万 億 兆 (3万); 何 only before one.
void matchNumbers(std::string_view line, const std::vector<Word>& words, Chosen& chosen) {
    auto wordAt = [&](size_t k) { return line.substr(words[k].begin, words[k].end - words[k].begin); };
    size_t length;
    for (size_t i = 0; i < words.size(); ++i) {
        // 何 before a counter is a number even where the analyser takes it
        // for a pronoun.
        if (chosen.taken(i) || (words[i].kind != WordKind::Number && wordAt(i) != "何") || !isNumberWord(wordAt(i)))
            continue;
        // A comma belongs to the number only with a digit after it (1,000,
        // but not the comma of 100万,).
        size_t j = i + 1;
        while (j < words.size() && !chosen.taken(j) && words[j].begin == words[j - 1].end && isNumberWord(wordAt(j)) &&
               (wordAt(j) != "," || (j + 1 < words.size() && words[j + 1].begin == words[j].end &&
                                     IsDigit(DecodeAt(line, words[j + 1].begin, length)))))
            ++j;
        const size_t begin = words[i].begin;
        const std::string_view number = line.substr(begin, words[j - 1].end - begin);
        const bool digits = holdsDigit(number);
        const std::optional<CountedReading> read = ReadNumber(number);
        if (!read || (digits && gluedToWhatPrecedes(line, begin))) {
            i = j - 1;
            continue;
        }
        const CounterMatch counter = findCounter(line, words, j, chosen);
        const std::optional<CountedReading> counted =
            counter.counter ? Count(*read, *counter.counter, line.substr(0, begin)) : std::nullopt;
        if (counted) {
            chosen.take(i, counter.wordsEnd,
                        counted->text() + std::string(counter.kanaAfter),
                        Chosen::Number, counter.kanaAfter.size());
            i = counter.wordsEnd - 1;
        } else {
            if (read->key != "何" && (!digits || HoldsKanji(number)))
                chosen.take(i, j, read->text(), Chosen::Number);
            i = j - 1;
        }
    }
}

}  // namespace

Chosen ChooseReadings(std::string_view line, std::vector<Word>& words, const WordList* userWords) {
    joinNumbers(line, words);
    Chosen chosen(words.size());
    // The user's rules, then the user's words where no rule holds; the
    // built-in rules, the corrections, and the words the built-in rules
    // give where none of their rules holds; then numbers.
    if (userWords) {
        matchRules(line, words, *userWords, chosen);
        matchList(line, words, *userWords, chosen);
        matchInflected(line, words, *userWords, chosen);
    }
    matchRules(line, words, BuiltInRules(), chosen);
    matchList(line, words, BuiltInCorrections(), chosen);
    matchInflected(line, words, BuiltInCorrections(), chosen);
    matchList(line, words, BuiltInRules(), chosen);
    matchNumbers(line, words, chosen);
    return chosen;
}

}  // namespace moxelu::kanji
