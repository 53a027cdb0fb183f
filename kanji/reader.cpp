#include "reader.h"

#include <algorithm>

#include "alignment.h"
#include "choices.h"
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
    const bool afterWord = IsKanji(previous) || IsKana(previous) || IsLatinLetter(previous) || IsDigit(previous) ||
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
    Chosen chosen = ChooseReadings(line, words, userWords ? settings.userWords : nullptr);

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
