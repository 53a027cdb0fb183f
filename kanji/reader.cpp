#include "reader.h"

#include <algorithm>

#include "alignment.h"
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

size_t previousCharStart(std::string_view text, size_t at) {
    do --at;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
    return at;
}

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
            const size_t before = previousCharStart(text, kanjiBegin);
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

// A run of words read as one: its reading from a list, or none.
struct Group {
    size_t first, last;  // words [first, last)
    const std::string* listed;
};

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
void matchList(std::string_view line, const std::vector<Word>& words, const WordList& list,
               std::vector<size_t>& groupEnd, std::vector<const std::string*>& listed) {
    if (list.readings.empty()) return;
    for (size_t i = 0; i < words.size();) {
        if (groupEnd[i] != 0) {
            i = groupEnd[i];
            continue;
        }
        size_t firstLength;
        if (!list.mayBeginWith(DecodeAt(line, words[i].begin, firstLength))) {
            ++i;
            continue;
        }
        size_t matchedEnd = 0;
        const std::string* reading = nullptr;
        for (size_t j = i; j < words.size() && groupEnd[j] == 0; ++j) {
            if (j > i && words[j].begin != words[j - 1].end) break;  // a space between
            const size_t length = words[j].end - words[i].begin;
            if (length > list.longestWord) break;
            const auto found = list.readings.find(line.substr(words[i].begin, length));
            if (found != list.readings.end()) matchedEnd = j + 1, reading = &found->second;
        }
        if (reading) {
            for (size_t k = i; k < matchedEnd; ++k) groupEnd[k] = matchedEnd;
            listed[i] = reading;
            i = matchedEnd;
        } else {
            ++i;
        }
    }
}

// A word that no list names, as said rather than as written, where that differs.
std::string_view pronounced(const Word& word, std::string_view written, std::string& buffer) {
    if (word.kind == WordKind::Particle) {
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

void readLine(std::string_view line, const ReadSettings& settings, Output& out) {
    const bool userWords = settings.userWords && !settings.userWords->readings.empty();
    // Only words with kanji, particles and the user's words read otherwise
    // than written; a line with none of them needs no analysis.
    const bool particles = settings.pronounced && (line.find("は") != std::string_view::npos ||
                                                   line.find("へ") != std::string_view::npos ||
                                                   line.find("を") != std::string_view::npos);
    if (!particles && !userWords && !HoldsKanji(line)) {
        out.plain(line);
        return;
    }
    std::vector<Word> words = AnalyseLine(line);
    joinNumbers(line, words);
    std::vector<size_t> groupEnd(words.size(), 0);
    std::vector<const std::string*> listed(words.size(), nullptr);
    if (userWords) matchList(line, words, *settings.userWords, groupEnd, listed);
    matchList(line, words, BuiltInCorrections(), groupEnd, listed);

    size_t at = 0;
    std::string buffer, repeatable;  // the reading of a word of one kanji, which 々 repeats
    for (size_t i = 0; i < words.size();) {
        const size_t last = groupEnd[i] != 0 ? groupEnd[i] : i + 1;
        const size_t begin = words[i].begin, end = words[last - 1].end;
        out.plain(line.substr(at, begin - at));
        const std::string_view written = line.substr(begin, end - begin);
        const bool repeat = written == "々" && begin == at && !repeatable.empty();
        std::string reading;
        if (listed[i])
            reading = *listed[i];
        else if (!words[i].reading.empty() && HoldsKanji(written))
            reading = ToHiragana(words[i].reading);
        else if (repeat)
            reading = repeatable;
        repeatable.clear();
        if (listed[i] && !HoldsKanji(written) && out.style == Style::Furigana) {
            out.plain(written);
        } else if (!reading.empty()) {
            readWord(written, reading, out);
            size_t length;
            const char32_t first = DecodeAt(written, 0, length);
            if (length == written.size() && IsKanji(first)) repeatable = reading;
        } else {
            out.plain(settings.pronounced ? pronounced(words[i], written, buffer) : written);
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
// that are no UTF-8, read on its own.
void readPlain(std::string_view text, const ReadSettings& settings, Output& out) {
    size_t stretchBegin = 0;
    auto readStretch = [&](std::string_view stretch) {
        while (stretch.size() > kLongestAnalysed) {
            const size_t cut = cutPoint(stretch);
            readLine(stretch.substr(0, cut), settings, out);
            stretch.remove_prefix(cut);
        }
        if (!stretch.empty()) readLine(stretch, settings, out);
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
        if (given.kanjiBegin == std::string_view::npos) {
            readPlain(text.substr(at), settings, out);
            break;
        }
        readPlain(text.substr(at, given.kanjiBegin - at), settings, out);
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
