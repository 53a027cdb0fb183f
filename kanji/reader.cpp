#include "reader.h"

#include <algorithm>
#include <cctype>

#include "alignment.h"
#include "numbers.h"
#include "utf8_chars.h"

namespace moxelu::kanji {

namespace {

enum class Style { Reading, Furigana };

// The longest stretch handed to the analyser at once: MeCab's lattice for a
// line grows with it, so a long line goes in pieces, cut after punctuation
// or a space where there is one.
constexpr size_t kLongestAnalysed = 8192;

// Builds the output; in furigana, neighbouring runs of kanji from different
// words share one pair of parentheses.
struct Output {
    Style style;
    std::string text;
    std::string kanji, reading;  // the run of kanji waiting for its reading

    void plain(std::string_view s) {
        if (s.empty()) return;
        flush();
        text += s;
    }
    void kanjiRun(std::string_view written, std::string_view read) {
        if (style == Style::Reading) {
            text += read;
            return;
        }
        kanji += written;
        reading += read;
    }
    void flush() {
        if (kanji.empty()) return;
        text += kanji;
        text += '(';
        text += reading;
        text += ')';
        kanji.clear();
        reading.clear();
    }
};

struct GivenReading {
    size_t kanjiBegin, readingBegin, readingEnd, end;
};

// The first given reading from `from` on: kanji, then kana alone inside a
// matching pair of parentheses. Nothing found gives kanjiBegin = npos.
GivenReading findGivenReading(std::string_view text, size_t from) {
    static constexpr std::string_view kFullOpen = "（", kFullClose = "）";
    for (size_t at = from; (at = text.find_first_of("(\xEF", at)) != std::string_view::npos; ++at) {
        std::string_view close;
        size_t openLength;
        if (text[at] == '(') {
            close = ")", openLength = 1;
        } else if (text.substr(at, kFullOpen.size()) == kFullOpen) {
            close = kFullClose, openLength = kFullOpen.size();
        } else {
            continue;
        }
        size_t kanjiBegin = at;
        for (size_t length; kanjiBegin > from;) {
            const size_t before = LastCharStart(text, kanjiBegin);
            if (!IsKanji(DecodeAt(text, before, length)) || before + length != kanjiBegin) break;
            kanjiBegin = before;
        }
        if (kanjiBegin == at) continue;
        const size_t readingBegin = at + openLength;
        size_t readingEnd = readingBegin;
        for (size_t length; readingEnd < text.size() && IsKana(DecodeAt(text, readingEnd, length));)
            readingEnd += length;
        if (readingEnd == readingBegin || text.substr(readingEnd, close.size()) != close) continue;
        return {kanjiBegin, readingBegin, readingEnd, readingEnd + close.size()};
    }
    return {std::string_view::npos, 0, 0, 0};
}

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

// Where words read otherwise than the dictionary says: words [i,
// groups[i].end) read as one, groups[i].reading, taken from a list or by rule.
// A number's group may end in kana that belong to its counter's word (分の):
// `kanaAfter` bytes that are read as written.
struct Chosen {
    enum Source : unsigned char { None, List, Number };
    struct Group {
        size_t end = 0;
        size_t kanaAfter = 0;
        Source source = None;
        std::string reading;
    };
    std::vector<Group> groups;

    explicit Chosen(size_t words) : groups(words) {}
    bool taken(size_t i) const { return groups[i].end != 0; }
    void take(size_t first, size_t last, std::string read, Source from, size_t kana = 0) {
        for (size_t k = first; k < last; ++k) groups[k].end = last;
        groups[first].reading = std::move(read);
        groups[first].source = from;
        groups[first].kanaAfter = kana;
    }
};

// Marks where entries of `list` match, longest first, on words not yet taken.
void matchList(std::string_view line, const std::vector<Word>& words, const WordList& list, Chosen& chosen) {
    if (list.readings.empty()) return;
    for (size_t i = 0; i < words.size();) {
        if (chosen.taken(i)) {
            i = chosen.groups[i].end;
            continue;
        }
        size_t firstLength;
        if (!list.mayBeginWith(DecodeAt(line, words[i].begin, firstLength))) {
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
        // Only words with kanji have a reading from the analyser.
        size_t firstLength;
        if (chosen.taken(i) || words[i].reading.empty() || !list.mayBeginWith(DecodeAt(line, words[i].begin, firstLength)))
            continue;
        size_t kanjiEnd = words[i].begin;
        for (size_t length; kanjiEnd < line.size() && IsKanji(DecodeAt(line, kanjiEnd, length));) kanjiEnd += length;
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
        if (chosen.taken(i) || words[i].reading.empty()) continue;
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

bool isLetter(char32_t c) {
    return (c < 0x80 && std::isalpha(static_cast<int>(c))) || (c >= U'Ａ' && c <= U'Ｚ') || (c >= U'ａ' && c <= U'ｚ');
}

// Digits that follow a letter, a digit or one of . : / - (ASCII or
// full-width) belong to something else: mp3, No.1, 24/7, １．５, the 10 of
// [02:10.50].
bool gluedToWhatPrecedes(std::string_view line, size_t begin) {
    static constexpr std::u32string_view kGlue = U".:/-．：／－";
    if (begin == 0) return false;
    size_t length;
    const char32_t c = DecodeAt(line, LastCharStart(line, begin), length);
    return isLetter(c) || IsDigit(c) || kGlue.find(c) != std::u32string_view::npos;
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
        if (counter.counter && Counts(*read, *counter.counter, line.substr(0, begin))) {
            chosen.take(i, counter.wordsEnd,
                        Count(*read, *counter.counter, line.substr(0, begin)).text() + std::string(counter.kanaAfter),
                        Chosen::Number, counter.kanaAfter.size());
            i = counter.wordsEnd - 1;
        } else {
            if (read->key != "何" && (!digits || HoldsKanji(number)))
                chosen.take(i, j, read->text(), Chosen::Number);
            i = j - 1;
        }
    }
}

// Whether a particle は へ を at [begin, end) of the line follows a word and
// stands alone: not at the line's start, not after punctuation or a space,
// and not in a run of the same kana (はははは, へへへへ, ははっ). A line
// that starts right after a given reading starts after a word.
bool saidAsParticle(std::string_view line, size_t begin, size_t end, bool lineFollowsWord) {
    static constexpr std::u32string_view kClosing = U")）」』】〉》]";
    if (begin == 0) return lineFollowsWord;
    size_t length;
    const char32_t previous = DecodeAt(line, LastCharStart(line, begin), length);
    const char32_t self = DecodeAt(line, begin, length);
    const bool afterWord = IsKanji(previous) || IsKana(previous) || isLetter(previous) || IsDigit(previous) ||
                           kClosing.find(previous) != std::u32string_view::npos;
    if (!afterWord || previous == self) return false;
    // Laughter that follows a word's particle (僕はははっ) still leaves it one.
    return IsKanji(previous) || end >= line.size() || DecodeAt(line, end, length) != self;
}

// A word that no list names, as said rather than as written, where that differs.
std::string_view pronounced(const Word& word, std::string_view line, bool lineFollowsWord, std::string& buffer) {
    const std::string_view written = line.substr(word.begin, word.end - word.begin);
    if (word.kind == WordKind::Particle && saidAsParticle(line, word.begin, word.end, lineFollowsWord)) {
        if (written == "は") return "わ";
        if (written == "へ") return "え";
        if (written == "を") return "お";
    } else if (word.kind == WordKind::Interjection && word.pronouncedWa && written.ends_with("は")) {
        buffer.assign(written.substr(0, written.size() - std::string_view("は").size()));
        buffer += "わ";
        return buffer;
    }
    return written;
}

// A word or group with kanji in it, read.
void readWord(std::string_view written, std::string_view reading, Output& out) {
    const std::vector<Part> parts = AlignReading(written, reading);
    if (parts.empty()) {
        // The written kana are not in the reading: the reading stands for
        // all of it, and in furigana follows its last kanji.
        if (out.style == Style::Reading) return out.kanjiRun(written, reading);
        size_t runBegin = 0, runEnd = 0;
        for (size_t at = 0, length; at < written.size(); at += length) {
            if (!IsKanji(DecodeAt(written, at, length))) continue;
            if (at != runEnd) runBegin = at;
            runEnd = at + length;
        }
        out.plain(written.substr(0, runBegin));
        out.kanjiRun(written.substr(runBegin, runEnd - runBegin), reading);
        out.plain(written.substr(runEnd));
        return;
    }
    for (const Part& part : parts) {
        const std::string_view partWritten = written.substr(part.written.begin, part.written.end - part.written.begin);
        if (part.kanji)
            out.kanjiRun(partWritten, reading.substr(part.read.begin, part.read.end - part.read.begin));
        else
            out.plain(partWritten);
    }
}

void readLine(std::string_view line, const ReadSettings& settings, bool followsWord, Output& out) {
    const bool userWords =
        settings.userWords && (!settings.userWords->readings.empty() || !settings.userWords->rules.empty());
    // Only words with kanji, particles and the user's words read otherwise
    // than written; a line with none of them needs no analysis.
    const bool particles = settings.pronounced && (line.find("は") != std::string_view::npos ||
                                                   line.find("へ") != std::string_view::npos ||
                                                   line.find("を") != std::string_view::npos);
    if (!particles && !userWords && !HoldsKanji(line) && !HoldsCountedDigits(line)) {
        out.plain(line);
        return;
    }
    std::vector<Word> words = AnalyseLine(line);
    joinNumbers(line, words);
    Chosen chosen(words.size());
    // The user's rules, then the user's words where no rule holds; the
    // built-in rules, the corrections, and the words the built-in rules
    // give where none of their rules holds.
    if (userWords) {
        matchRules(line, words, *settings.userWords, chosen);
        matchList(line, words, *settings.userWords, chosen);
        matchInflected(line, words, *settings.userWords, chosen);
    }
    matchRules(line, words, BuiltInRules(), chosen);
    matchList(line, words, BuiltInCorrections(), chosen);
    matchInflected(line, words, BuiltInCorrections(), chosen);
    matchList(line, words, BuiltInRules(), chosen);
    matchNumbers(line, words, chosen);

    size_t at = 0;
    std::string buffer, repeatable;  // the reading of a word of one kanji, which 々 repeats
    for (size_t i = 0; i < words.size();) {
        Chosen::Group& group = chosen.groups[i];
        const size_t last = chosen.taken(i) ? group.end : i + 1;
        const size_t begin = words[i].begin, end = words[last - 1].end;
        out.plain(line.substr(at, begin - at));
        const std::string_view written = line.substr(begin, end - begin);
        const bool repeat = written == "々" && begin == at && !repeatable.empty();
        std::string reading;
        if (chosen.taken(i))
            reading = std::move(group.reading);
        else if (!words[i].reading.empty() && HoldsKanji(written))
            reading = ToHiragana(words[i].reading);
        else if (repeat)
            reading = repeatable;
        repeatable.clear();
        if (group.source == Chosen::List && !HoldsKanji(written) && out.style == Style::Furigana) {
            out.plain(written);
        } else if (group.source == Chosen::Number) {
            // The number and its counter take readings of their own, split
            // over their kanji where the kana in them allow (十(じゅっ)か月(げつ)),
            // else one for all, with any digits in it: 6本(ろっぽん), 3つ(みっつ),
            // 12月(じゅうにがつ)25日(にじゅうごにち).
            const size_t kana = group.kanaAfter;
            const std::string_view counted = written.substr(0, written.size() - kana);
            const std::string_view countedReading = std::string_view(reading).substr(0, reading.size() - kana);
            out.flush();
            if (out.style == Style::Reading || AlignReading(counted, countedReading).empty())
                out.kanjiRun(counted, countedReading);
            else
                readWord(counted, countedReading, out);
            out.flush();
            out.plain(written.substr(written.size() - kana));
        } else if (!reading.empty()) {
            readWord(written, reading, out);
            size_t length;
            const char32_t first = DecodeAt(written, 0, length);
            if (length == written.size() && IsKanji(first)) repeatable = reading;
        } else {
            out.plain(settings.pronounced ? pronounced(words[i], line, followsWord, buffer) : written);
        }
        at = end;
        i = last;
    }
    out.plain(line.substr(at));
}

bool breaksLine(char32_t c, size_t length) {
    return c == '\n' || c == '\r' || c == 0 || (c == 0xFFFD && length == 1);
}

// Where to cut a long stretch: after the last space or punctuation mark in
// its first kLongestAnalysed bytes, or else at the last character start there.
size_t cutPoint(std::string_view stretch) {
    size_t lastBreak = 0, lastStart = 0;
    for (size_t at = 0, length; at < stretch.size();) {
        const char32_t c = DecodeAt(stretch, at, length);
        if (at + length > kLongestAnalysed) break;
        at += length;
        lastStart = at;
        if (!IsKanji(c) && !IsKana(c)) lastBreak = at;
    }
    return lastBreak > 0 ? lastBreak : std::max<size_t>(lastStart, 1);
}

// Text with no given reading in it: each line, and each part between bytes
// that are no UTF-8, read on its own. `followsWord`: the text comes right
// after a given reading, which its first particle may follow.
void readPlain(std::string_view text, const ReadSettings& settings, bool followsWord, Output& out) {
    size_t stretchBegin = 0;
    auto readStretch = [&](std::string_view stretch) {
        const bool first = stretchBegin == 0 && followsWord;
        bool whole = true;
        while (stretch.size() > kLongestAnalysed) {
            const size_t cut = cutPoint(stretch);
            readLine(stretch.substr(0, cut), settings, first && whole, out);
            stretch.remove_prefix(cut);
            whole = false;
        }
        if (!stretch.empty()) readLine(stretch, settings, first && whole, out);
    };
    for (size_t at = 0, length; at < text.size(); at += length) {
        const char32_t c = DecodeAt(text, at, length);
        if (!breaksLine(c, length)) continue;
        readStretch(text.substr(stretchBegin, at - stretchBegin));
        out.plain(text.substr(at, length));
        stretchBegin = at + length;
    }
    readStretch(text.substr(stretchBegin));
}

std::string read(std::string_view text, const ReadSettings& settings, Style style) {
    Output out{style, {}, {}, {}};
    out.text.reserve(text.size() + text.size() / 2);
    for (size_t at = 0; at < text.size();) {
        const GivenReading given = findGivenReading(text, at);
        const bool followsGiven = at > 0;
        if (given.kanjiBegin == std::string_view::npos) {
            readPlain(text.substr(at), settings, followsGiven, out);
            break;
        }
        readPlain(text.substr(at, given.kanjiBegin - at), settings, followsGiven, out);
        if (style == Style::Reading)
            out.plain(text.substr(given.readingBegin, given.readingEnd - given.readingBegin));
        else
            out.plain(text.substr(given.kanjiBegin, given.end - given.kanjiBegin));
        at = given.end;
    }
    out.flush();
    return std::move(out.text);
}

}  // namespace

std::string ReadKanji(std::string_view text, const ReadSettings& settings) {
    return read(text, settings, Style::Reading);
}

std::string AddFurigana(std::string_view text, const ReadSettings& settings) {
    return read(text, settings, Style::Furigana);
}

}  // namespace moxelu::kanji
