// The lyric-like lines of lyrics.tsv with their hand-checked readings: the
// library must read them as written there, and its furigana must give the
// same reading back.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "convert_input.h"
#include "reader.h"
#include "utf8_chars.h"
#include "without_readings.h"

namespace {

struct Line {
    int number;
    std::string text, reading;
};

std::vector<Line> linesOf(const char* path) {
    std::ifstream file(path);
    std::vector<Line> lines;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        lines.push_back({number, line.substr(0, tab), line.substr(tab + 1)});
    }
    return lines;
}

// Lines whose word the analyser reads one way where the line means the
// other, with no correction that would not break the word elsewhere.
const std::set<std::string> kContextMisreadings = {
    "一足早い春が来た",          // 一足: ひとあし here, いっそく for shoes
    "一足の靴を買った",
    "八百屋の角を曲がって",      // 角: かど here, かく elsewhere
    "八つ、九つ、十で夜が明ける",  // 十: とお when counting, じゅう elsewhere
};

// Lines of reading_rules.tsv that the reader still gets wrong, and why.
const std::set<std::string> kRuleMisreadings = {
    "Track 07 星の歌",  // 星 taken as the suffix ぼし after a number, a space away
};

// Lines of context.tsv whose word no rule tells apart yet.
const std::set<std::string> kContextMisses = {
    "この方が新しい先生です",  // この方が: a person here, the side in この方がいい
    "下手から役者が登場する",  // 下手: stage left here, clumsy elsewhere
    "生物は早めに食べてね",    // 生物: raw food here, a living thing elsewhere
};

class Lyrics : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(moxelu::kanji::OpenAnalyser()); }
};

TEST_F(Lyrics, ReadAsWritten) {
    const std::vector<Line> lines = linesOf(MOXELU_LYRICS);
    ASSERT_GE(lines.size(), 200u);
    int right = 0;
    for (const Line& line : lines) {
        const std::string got = moxelu::kanji::ReadKanji(line.text, {});
        if (kContextMisreadings.contains(line.text)) continue;
        EXPECT_EQ(got, line.reading) << "lyrics.tsv:" << line.number << ": " << line.text;
        right += got == line.reading;
    }
    std::cout << right << " of " << lines.size() << " lines read right\n";
}

// The lines of reading_rules.tsv, as said: numbers, counters, digits,
// dates, inflected words, particles and 君.
TEST_F(Lyrics, ReadingRulesAsSaid) {
    const std::vector<Line> lines = linesOf(MOXELU_READING_RULES);
    ASSERT_GE(lines.size(), 150u);
    int right = 0;
    for (const Line& line : lines) {
        const std::string got = moxelu::kanji::ReadKanji(line.text, {nullptr, true});
        right += got == line.reading;
        if (kRuleMisreadings.contains(line.text)) continue;
        EXPECT_EQ(got, line.reading) << "reading_rules.tsv:" << line.number << ": " << line.text;
    }
    std::cout << right << " of " << lines.size() << " lines read right\n";
}

// Sentences built around words with two readings, read as written.
TEST_F(Lyrics, WordsReadByTheirNeighbours) {
    const std::vector<Line> lines = linesOf(MOXELU_CONTEXT);
    ASSERT_GE(lines.size(), 150u);
    int right = 0;
    for (const Line& line : lines) {
        const std::string got = moxelu::kanji::ReadKanji(line.text, {});
        right += got == line.reading;
        if (kContextMisses.contains(line.text)) continue;
        EXPECT_EQ(got, line.reading) << "context.tsv:" << line.number << ": " << line.text;
    }
    std::cout << right << " of " << lines.size() << " lines read right\n";
}

std::string stripped(const std::string& text) {
    const auto result = moxelu::cli::ConvertInput(text, moxelu::cli::Mode::Strip, moxelu::cli::Encoding::Utf8);
    return result ? *result : "error: " + result.error();
}

// Without the readings it added, furigana is the text; the strip flow on
// furigana gives what it gives on the text's reading.
// (Digits stay in furigana, before their reading, so there the strip flow
// keeps them; so it does the katakana ヶ of 三ヶ月, which it counts as kana.)
TEST_F(Lyrics, FuriganaGivesBackTextAndReading) {
    for (const char* path : {MOXELU_LYRICS, MOXELU_READING_RULES, MOXELU_CONTEXT}) {
        for (const Line& line : linesOf(path)) {
            const std::string furigana = moxelu::kanji::AddFurigana(line.text, {});
            EXPECT_EQ(WithoutReadings(furigana), WithoutReadings(line.text)) << path << ":" << line.number;
            if (line.text.find_first_of("0123456789") != std::string::npos || line.text.find("\xEF\xBC") != std::string::npos ||
                line.text.find("ヶ") != std::string::npos)
                continue;
            EXPECT_EQ(stripped(furigana), stripped(moxelu::kanji::ReadKanji(line.text, {})))
                << path << ":" << line.number << ": " << furigana;
        }
    }
}

}  // namespace
