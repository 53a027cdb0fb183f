// A text of more than 32 767 characters can be set and pasted into either
// box and converted: guards against the edit controls' default limit.
#include <cstring>

#include <gtest/gtest.h>

#include "hex.h"
#include "kana_filter.h"
#include "load_text.h"
#include "program_fixture.h"
#include "reading.h"

namespace moxelu::testing_support {
namespace {

// Stays above the limit even though a line end adds two characters; LongText stops at the first
// step that reaches or passes this count.
constexpr size_t kCharacters = 40000;  // > 32 767

// Lines of hiragana with kanji between: kCharacters characters of code page 936.
std::string LongText() {
    const char* pieces[] = {"\xA4\xAB", "\xA4\xF3", "\xA4\xB8", "\xBA\xBA", "\xA4\xAD\xA4\xE3", "(", ")", "\xA5\xAB"};
    std::string text;
    size_t characters = 0;
    // Every fortieth step (i % 40 == 39) adds CR LF, counted as two characters. The other 39 steps
    // cycle through the pieces by i % 8.
    for (size_t i = 0; characters < kCharacters; ++i) {
        if (i % 40 == 39) {
            text += "\r\n";
            characters += 2;
            continue;
        }
        const char* piece = pieces[i % 8];
        text += piece;
        // A one-byte piece counts as one character and a longer piece as half its bytes, so a
        // four-byte piece counts as two.
        characters += std::strlen(piece) == 1 ? 1 : std::strlen(piece) / 2;
    }
    return text;
}

using LongText_ = ProgramWindowTest;

TEST_F(LongText_, MoreThan32767CharactersCanBeSetAndConverted) {
    const std::string text = LongText();
    SetText(Control::Box1, text);
    // Checked before converting, because a truncated Box1 would make every later comparison
    // meaningless.
    ASSERT_EQ(Text(Control::Box1).size(), text.size());
    Click(Control::Button1);
    const std::string romaji = ConvertToRomaji(text);
    // This also puts Box2's content past the default limit, not just Box1's.
    EXPECT_GT(romaji.size(), 32767u);
    EXPECT_EQ(Text(Control::Box2).size(), romaji.size());
    // EXPECT_TRUE on == reports only pass or fail, without printing two texts of tens of thousands
    // of bytes.
    EXPECT_TRUE(Text(Control::Box2) == romaji);
    Click(Control::Button2);
    // Buttons 1 and 2 write only Box2, so Box1 still holds the original text here. That is why
    // Button3, which rewrites Box1, comes last.
    EXPECT_TRUE(Text(Control::Box2) == ConvertToHomophones(text));
    Click(Control::Button3);
    EXPECT_TRUE(Text(Control::Box1) == StripToKana(text));
}

TEST_F(LongText_, MoreThan32767CharactersCanBePastedIntoEitherBox) {
    const std::string text = LongText();
    // If the clipboard fails, every paste below would come up empty.
    ASSERT_TRUE(PutOnClipboard(text));
    for (Control box : {Control::Box1, Control::Box2}) {
        SCOPED_TRACE(indexOf(box));
        // Clearing the box first makes the pasted text its whole content rather than an insertion
        // at the caret.
        SetText(box, "");
        SetFocus(ControlWindow(box));
        SendMessageA(ControlWindow(box), WM_PASTE, 0, 0);
        const std::string pasted = Text(box);
        EXPECT_EQ(pasted.size(), text.size());
        EXPECT_TRUE(pasted == text) << "first bytes " << hex(pasted.substr(0, 16));
    }
    // Ctrl+V as a key press through the loop, then the conversion.
    SetText(Control::Box1, "");
    SetFocus(ControlWindow(Control::Box1));
    // Posted key messages do not change the thread's key state, so Ctrl is set there for the
    // program's keyboard step to see Ctrl+V.
    SetModifierKeys(false, true, false);
    PostKeyDown(ControlWindow(Control::Box1), 'V');
    PostKeyUp(ControlWindow(Control::Box1), 'V');
    // The posted key messages reach the box only while the program's loop runs.
    Pump(300);
    // Releases Ctrl so the conversion click below is not read with Ctrl held.
    SetModifierKeys(false, false, false);
    EXPECT_EQ(Text(Control::Box1).size(), text.size());
    Click(Control::Button1);
    EXPECT_TRUE(Text(Control::Box2) == ConvertToRomaji(text));
}

}  // namespace
}  // namespace moxelu::testing_support
