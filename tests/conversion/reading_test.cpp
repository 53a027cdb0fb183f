/*
 * Checks ConvertToRomaji and ConvertToHomophones against fixed expected bytes: the whole kana
 * chart, a table of small cases, a second romaji pass over romaji output, and conversion once the
 * tables are released. Every comparison goes through hex, so a failure prints byte values on both
 * sides rather than raw two-byte text.
 */
#include "reading.h"

#include <gtest/gtest.h>

#include "hex.h"
#include "kana_chart.h"

using namespace moxelu;

namespace {

class ReadingTest : public ::testing::Test {
protected:
    // The kana tables are built before each test, since these conversions read them; the last test
    // in this file shows that without them text is only trimmed.
    void SetUp() override { BuildKanaTables(); }
};

// Rows are joined by CR LF with no space after the break, and the chart's empty cells in the ya
// and wa rows come out as runs of spaces between syllables.
TEST_F(ReadingTest, ChartToRomajiGivesElevenLines) {
    const Text expected =
        "a i u e o\r\nka ki ku ke ko\r\nsa shi su se so\r\nta chi tsu te to\r\nna ni nu ne no\r\n"
        "ha hi fu he ho\r\nma mi mu me mo\r\nya   yu   yo\r\nra ri ru re ro\r\nwa       wo\r\nn";
    EXPECT_EQ(hex(ConvertToRomaji(kKanaChart)), hex(expected));
}

TEST_F(ReadingTest, ChartToHomophones) {
    const Text expected =
        "\xB0\xA2\xD2\xC1\xCE\xE2\xB0\xA6\xB0\xC2\r\n"  // 阿伊吴唉奥
        "\xBF\xA8\x84w\xBF\xDE\xBF\xAA\xBF\xBC\r\n"     // 卡剋哭开考
        "\xC8\xF6\xCE\xF7\xCB\xB9\xC8\xFC\xC9\xA9\r\n"  // 撒西斯赛嫂
        "\xCB\xFC\xC6\xDF\xB4\xD6\xCC\xAB\xCC\xD7\r\n"  // 它七粗太套
        "\xC4\xC9\xC4\xE3\xC5\xAB\xC4\xCB\xD8\xAB\r\n"  // 纳你奴乃孬
        "\xB9\xFE\xBA\xDA\xE6\xDA\xBA\xA2\xBA\xC3\r\n"  // 哈黑孚孩好
        "\xC2\xED\xC3\xD7\xC4\xBE\xC2\xF2\xC3\xAB\r\n"  // 马米木买毛
        "\xD1\xC7  \xD3\xC9  \xD2\xAA\r\n"              // 亚  由  要
        "\xC0\xAD\xC0\xEF\xC2\xB7\xC0\xB4\xC0\xCE\r\n"  // 拉里路来牢
        "\xCD\xDB      \xCE\xD1\r\n"                    // 哇      窝
        "\xB6\xF7";                                     // 恩
    EXPECT_EQ(hex(ConvertToHomophones(kKanaChart)), hex(expected));
}

// One source with its expected romaji and homophone outputs; the name is only for SCOPED_TRACE.
struct ConversionCase {
    const char* name;
    Text source, romaji, homophones;
};

// Worked examples: three kana give "kan ji" because the moraic n joins the syllable before it;
// katakana followed by small hiragana ya gives "kia", since a pair needs both kana in one script;
// a source of spaces alone trims to empty in both outputs.
const ConversionCase kCases[] = {
    {"small tsu and a contracted syllable", "\xA4\xC1\xA4\xE7\xA4\xC3\xA4\xC8", "cho~ to", "\xC7\xC9~\xCC\xD7"},
    {"moraic n joins", "\xA4\xAB\xA4\xF3\xA4\xB8", "kan ji", "\xBF\xA8\xB6\xF7\xBB\xFA"},
    {"katakana then small hiragana ya is no pair", "\xA5\xAD\xA4\xE3", "kia", "\x84w\xB0\xA1"},
    {"katakana pair", "\xA5\xAD\xA5\xE3", "kya", "[\xBF\xC9\xD1\xC7]"},
    {"gu and ge", "\xA4\xB0\xA4\xB2", "gu ge", "\xB9\xC5\xB8\xC3"},
    {"pya in both scripts", "\xA5\xD4\xA5\xE3\xA4\xD4\xA4\xE3", "pya pya", "[\xC5\xFB\xD1\xC7][\xC5\xFB\xD1\xC7]"},
    {"two kana spelling ja", "\xA5\xC2\xA5\xE3\xA5\xB8\xA5\xE3", "ja ja", "\xBC\xD9\xBC\xD3"},
    {"space of the first syllable stays inside the parenthesis", "\xBA\xBA(\xA4\xAB\xA4\xF3\xA4\xB8)",
     "\xBA\xBA( kan ji)", "\xBA\xBA(\xBF\xA8\xB6\xF7\xBB\xFA)"},
    {"long-vowel mark, kanji, letters and digits pass", "\xA9`\x9Dh" "a1", "\xA9`\x9Dh" "a1", "\xA9`\x9Dh" "a1"},
    {"empty", "", "", ""},
    {"spaces only", " \xA1\xA1 ", "", ""},
    {"a trailing line break stays", "\xA4\xA2\r\n", "a\r\n", "\xB0\xA2\r\n"},
    {"one space goes after each line break", "\xA4\xA2\r\n \xA4\xA4", "a\r\n i", "\xB0\xA2\r\n\xD2\xC1"},
    {"a lone LF is no line break", "\xA4\xA2\n\xA4\xA4", "a\n i", "\xB0\xA2\n\xD2\xC1"},
    {"CR as a second byte is no line break", "\xB0\r\n\xA4\xA4", "\xB0\r\n i", "\xB0\r\n\xD2\xC1"},
    {"kana after a broken-up first byte", "\xB0\xA4\xA2\xA4", "\xB0\xA4\xA2\xA4", "\xB0\xA4\xA2\xA4"},
    {"a broken last character goes, spaces before it stay", "\xA4\xA2 \xB0", "a ", "\xB0\xA2 "},
    {"a half kana at the end goes", "\xA4\xA2\xA4", "a", "\xB0\xA2"},
    {"small kana alone keep their mark", "\xA4\xC3\xA4\xA1\xA4\xEE", "~~a~wa", "~~\xB0\xA2~\xCD\xDB"},
};

// EXPECT rather than ASSERT, so every case is checked and reported even after one fails.
TEST_F(ReadingTest, Cases) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex(ConvertToRomaji(c.source)), hex(c.romaji));
        EXPECT_EQ(hex(ConvertToHomophones(c.source)), hex(c.homophones));
    }
}

// Romaji output has no kana left and neither starts nor ends with a space, so a second pass must
// leave it byte for byte the same.
TEST_F(ReadingTest, ConvertingTwiceChangesNothingMore) {
    const Text once = ConvertToRomaji(kKanaChart);
    EXPECT_EQ(ConvertToRomaji(once), once);
}

// A plain TEST without the fixture, so no SetUp runs; without tables the leading space, the space
// after CR LF and the trailing space all go, and the kana pass through unchanged.
TEST(ReadingWithoutTables, PassesTextThroughTrimmed) {
    ReleaseTables();
    EXPECT_EQ(hex(ConvertToRomaji(" \xA4\xA2\r\n x ")), hex("\xA4\xA2\r\nx"));
    BuildKanaTables();
}

}  // namespace
