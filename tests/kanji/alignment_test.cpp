// Which slice of a reading goes with which run of kanji, from the word and
// its reading alone (no analyser): the kana written in the word are found in the
// reading, hiragana and katakana alike, and the kanji runs take what lies
// between them.
#include "alignment.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using namespace moxelu::kanji;

namespace {

// The alignment as text: a kanji run with its reading as 取[と], any other run
// with the reading's text for it as り(り); "" for none. Runs that leave a gap
// or overlap in the word or the reading say so.
std::string shown(std::string_view word, std::string_view reading, const std::vector<Part>& parts) {
    std::string out;
    size_t written = 0, read = 0;
    for (const Part& part : parts) {
        if (part.written.begin != written || part.read.begin != read) out += "<not joined>";
        if (part.written.end <= part.written.begin || part.read.end < part.read.begin ||
            part.written.end > word.size() || part.read.end > reading.size())
            return out + "<bad span>";
        if (!out.empty()) out += ' ';
        out += word.substr(part.written.begin, part.written.end - part.written.begin);
        out += part.kanji ? '[' : '(';
        out += reading.substr(part.read.begin, part.read.end - part.read.begin);
        out += part.kanji ? ']' : ')';
        written = part.written.end;
        read = part.read.end;
    }
    if (!parts.empty() && (written != word.size() || read != reading.size())) out += " <short of the end>";
    return out;
}

struct AlignCase {
    const char* word;
    const char* reading;
    const char* expected;
};

TEST(AlignReading, KanjiRunsTakeTheReadingBetweenTheWrittenKana) {
    const AlignCase cases[] = {
        {"取り扱い", "とりあつかい", "取[と] り(り) 扱[あつか] い(い)"},
        // The analyser gives its readings in katakana.
        {"取り扱い", "トリアツカイ", "取[ト] り(リ) 扱[アツカ] い(イ)"},
        {"東京", "とうきょう", "東京[とうきょう]"},
        {"人々", "ひとびと", "人々[ひとびと]"},
        {"行きました", "いきました", "行[い] きました(きました)"},
        {"微笑み", "ほほえみ", "微笑[ほほえ] み(み)"},
        {"ゴミ箱", "ごみばこ", "ゴミ(ごみ) 箱[ばこ]"},
        {"ラーメン屋", "ラーメンヤ", "ラーメン(ラーメン) 屋[ヤ]"},
        {"3月", "3がつ", "3(3) 月[がつ]"},
        // The kanji's reading holds the kana written after it: the shortest
        // reading that lets the rest match is not the first one tried.
        {"話し", "はなし", "話[はな] し(し)"},
        {"好き嫌い", "すききらい", "好[す] き(き) 嫌[きら] い(い)"},
        {"大きさ", "おおきさ", "大[おお] きさ(きさ)"},
        // No kanji: the word is its own reading.
        {"ひらがな", "ひらがな", "ひらがな(ひらがな)"},
        {"カタカナ", "かたかな", "カタカナ(かたかな)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.word, c.reading, AlignReading(c.word, c.reading)), c.expected) << c.word << " " << c.reading;
}

// Where the written kana cannot all be found in the reading, in order and
// with every kanji run reading as something, there is no alignment at all.
TEST(AlignReading, NothingWhereTheWrittenKanaAreNotInTheReading) {
    const struct {
        const char* word;
        const char* reading;
        const char* why;
    } cases[] = {
        {"取り扱い", "とりあつかう", "the last kana differs"},
        {"微笑み", "ほほえむ", "the last kana differs"},
        {"ゴミ箱", "ごむばこ", "katakana that reads otherwise"},
        {"行きました", "いきまし", "the reading ends early"},
        {"行き", "いきます", "the reading goes on after the word"},
        {"取り", "り", "a kanji run with nothing to read"},
        {"東京", "", "no reading"},
        {"", "", "no word"},
        {"ひらがな", "ひらかな", "kana alone that differ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.word, c.reading, AlignReading(c.word, c.reading)), "")
            << c.word << " " << c.reading << ": " << c.why;
}

// A word of many runs whose kana all match until its very last one leaves
// more ways to split the reading than can be tried: the tries are bounded,
// and the word gets no alignment. A long word that aligns at the first try
// still gets every run.
TEST(AlignReading, ManyRunsAreBoundedNotTriedWithoutEnd) {
    std::string word, reading;
    for (int i = 0; i < 20; ++i) word += "日あ";
    word += "い";
    for (int i = 0; i < 60; ++i) reading += "あ";
    EXPECT_EQ(shown(word, reading, AlignReading(word, reading)), "");

    word.clear();
    reading.clear();
    std::string expected;
    for (int i = 0; i < 40; ++i) {
        word += "日の";
        reading += "ひの";
        expected += i == 0 ? "日[ひ] の(の)" : " 日[ひ] の(の)";
    }
    EXPECT_EQ(shown(word, reading, AlignReading(word, reading)), expected);
}

}  // namespace
