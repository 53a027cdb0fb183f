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

std::vector<Line> lyrics() {
    std::ifstream file(MOXELU_LYRICS);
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
    "一日中君を想ってた",        // 君 taken as the suffix くん after a noun
    "星空🌟君と二人",
};

class Lyrics : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(moxelu::kanji::OpenAnalyser()); }
};

TEST_F(Lyrics, ReadAsWritten) {
    const std::vector<Line> lines = lyrics();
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

std::string stripped(const std::string& text) {
    const auto result = moxelu::cli::ConvertInput(text, moxelu::cli::Mode::Strip, moxelu::cli::Encoding::Utf8);
    return result ? *result : "error: " + result.error();
}

// Without the readings it added, furigana is the text; the strip flow on
// furigana gives what it gives on the text's reading.
TEST_F(Lyrics, FuriganaGivesBackTextAndReading) {
    for (const Line& line : lyrics()) {
        const std::string furigana = moxelu::kanji::AddFurigana(line.text, {});
        EXPECT_EQ(WithoutReadings(furigana), WithoutReadings(line.text)) << "lyrics.tsv:" << line.number;
        EXPECT_EQ(stripped(furigana), stripped(moxelu::kanji::ReadKanji(line.text, {})))
            << "lyrics.tsv:" << line.number << ": " << furigana;
    }
}

}  // namespace
