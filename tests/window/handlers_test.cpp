// The click handlers on the real controls: what each button leaves in
// the boxes is byte for byte what the conversion library gives.
#include <gtest/gtest.h>

#include "hex.h"
#include "kana_chart.h"
#include "kana_filter.h"
#include "program_fixture.h"
#include "reading.h"
#include "text.h"

namespace moxelu::testing_support {
namespace {

// Sample: a named input. The name goes into SCOPED_TRACE so that a failing expectation says which
// input it came from.
struct Sample {
    const char* name;
    const char* text;
};

// kSamples: every handler test loops over all of these. They cover the empty text, ASCII with
// CRLF, kana, kanji with both bracket styles, line breaks and surrounding spaces.
const Sample kSamples[] = {
    {"the kana chart", kKanaChart},
    {"empty", ""},
    {"ASCII only", "abc 123\r\nxyz"},
    {"hiragana word", "\xA4\xAB\xA4\xF3\xA4\xB8"},                                   // かんじ
    {"contracted syllables", "\xA4\xAD\xA4\xE3\xA4\xB7\xA4\xE5\xA4\xC1\xA4\xE7"},   // きゃしゅちょ
    {"katakana", "\xA5\xAB\xA5\xBF\xA5\xAB\xA5\xCA"},                               // カタカナ
    {"kanji with kana in ASCII brackets", "\xBA\xBA\xD7\xD6(\xA4\xAB\xA4\xF3\xA4\xB8)"},          // 汉字(かんじ)
    {"kanji with kana in full-width brackets", "\xBA\xBA\xD7\xD6\xA3\xA8\xA4\xAB\xA4\xF3\xA4\xB8\xA3\xA9"},  // 汉字（かんじ）
    {"long-vowel mark and lines", "\xA5\xB3\xA1\xBC\xA5\xD2\xA1\xBC\r\n  \xA4\xA2  \r\n"},  // コーヒー / あ
    {"leading and trailing spaces", "  \xA4\xA2\xA4\xA4  "},
};

using ClickHandlers = ProgramWindowTest;

// Box2 is filled with "old" first, so a handler that never writes Box2 fails. The expected text is
// the library's romaji of Box1, and Box1 itself must stay as it was.
TEST_F(ClickHandlers, RomajiButtonWritesTheLibrarysRomajiIntoTheRightBox) {
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.name);
        SetText(Control::Box1, sample.text);
        SetText(Control::Box2, "old");
        Click(Control::Button1);
        EXPECT_EQ(hex(Text(Control::Box2)), hex(ConvertToRomaji(sample.text)));
        EXPECT_EQ(hex(Text(Control::Box1)), hex(sample.text));  // the source is left as it was
    }
}

// Same pattern as the romaji test, for Button2 and ConvertToHomophones.
TEST_F(ClickHandlers, HomophoneButtonWritesTheLibrarysHomophonesIntoTheRightBox) {
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.name);
        SetText(Control::Box1, sample.text);
        SetText(Control::Box2, "old");
        Click(Control::Button2);
        EXPECT_EQ(hex(Text(Control::Box2)), hex(ConvertToHomophones(sample.text)));
        EXPECT_EQ(hex(Text(Control::Box1)), hex(sample.text));
    }
}

// Button3 rewrites Box1 in place and must not touch Box2.
TEST_F(ClickHandlers, StripButtonCleansTheLeftBoxInPlace) {
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.name);
        SetText(Control::Box1, sample.text);
        SetText(Control::Box2, "untouched");
        Click(Control::Button3);
        EXPECT_EQ(hex(Text(Control::Box1)), hex(StripToKana(sample.text)));
        // Ties StripToKana to StripNonKana followed by removing every "(" and ")", so the two
        // library paths must agree on each sample.
        EXPECT_EQ(hex(Text(Control::Box1)),
                  hex(replaceText(replaceText(StripNonKana(sample.text), "(", ""), ")", "")));
        EXPECT_EQ(Text(Control::Box2), "untouched");
    }
}

// The ASCII-bracket and full-width-bracket forms must both reduce to the bracketed kana alone.
TEST_F(ClickHandlers, StripLeavesKanaOfBothBracketStyles) {
    const char kKanji[] = "\xA4\xAB\xA4\xF3\xA4\xB8";  // かんじ
    for (const char* source : {"\xBA\xBA\xD7\xD6(\xA4\xAB\xA4\xF3\xA4\xB8)",
                               "\xBA\xBA\xD7\xD6\xA3\xA8\xA4\xAB\xA4\xF3\xA4\xB8\xA3\xA9"}) {
        SCOPED_TRACE(hex(source));
        SetText(Control::Box1, source);
        Click(Control::Button3);
        EXPECT_EQ(hex(Text(Control::Box1)), hex(kKanji));
    }
}

// A conversion reads Box1 and writes Box2, so a second press sees the same source and must give
// the same output. The non-empty check stops two empty results from passing.
TEST_F(ClickHandlers, PressingAConversionButtonTwiceGivesTheSameText) {
    for (Control button : {Control::Button1, Control::Button2}) {
        SCOPED_TRACE(indexOf(button));
        SetText(Control::Box1, kKanaChart);
        Click(button);
        const std::string first = Text(Control::Box2);
        Click(button);
        EXPECT_EQ(hex(Text(Control::Box2)), hex(first));
        EXPECT_FALSE(first.empty());
    }
}

// Stripping a second time must leave the already stripped text unchanged.
TEST_F(ClickHandlers, ASecondStripChangesNothing) {
    SetText(Control::Box1, "\xBA\xBA\xD7\xD6(\xA4\xAB\xA4\xF3\xA4\xB8) abc");
    Click(Control::Button3);
    const std::string once = Text(Control::Box1);
    Click(Control::Button3);
    EXPECT_EQ(hex(Text(Control::Box1)), hex(once));
}

// Box2 is pre-filled, so this proves an empty source clears it rather than leaving the old text.
TEST_F(ClickHandlers, AnEmptyLeftBoxEmptiesTheRightBox) {
    for (Control button : {Control::Button1, Control::Button2}) {
        SetText(Control::Box1, "");
        SetText(Control::Box2, "something");
        Click(button);
        EXPECT_EQ(Text(Control::Box2), "");
    }
}

// The default chart converts to eleven lines of romaji.
TEST_F(ClickHandlers, TheInitialChartConvertsToElevenRomajiLines) {
    Click(Control::Button1);
    const std::string romaji = Text(Control::Box2);
    EXPECT_EQ(splitText(romaji, "\r\n").size(), 11u);
    EXPECT_EQ(romaji.substr(0, 10), "a i u e o\r");
}

}  // namespace
}  // namespace moxelu::testing_support
