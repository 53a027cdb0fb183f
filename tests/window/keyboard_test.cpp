// MainWindow's keyboard handling through the program's own message loop: key
// messages are posted as the system posts them and then pumped.
#include <gtest/gtest.h>

#include "hex.h"
#include "main_window.h"
#include "program_fixture.h"

namespace moxelu::testing_support {
namespace {

// Keyboard: a keystroke goes to the focused window, or to the main window if nothing has focus.
// Each key is posted down then up, and the queue is pumped so the handlers have run before any
// check.
class Keyboard : public ProgramWindowTest {
protected:
    // system is passed to both posts; the Alt row of the Esc test sets it.
    void Press(UINT virtualKey, bool system = false) {
        HWND target = GetFocus() ? GetFocus() : Main();
        PostKeyDown(target, virtualKey, system);
        PostKeyUp(target, virtualKey, system);
        Pump(150);
    }
    // Falls back to Box1 only to keep the test running; the EXPECT_TRUE has already recorded the
    // failure.
    Control Focused() {
        Control control = Control::Box1;
        EXPECT_TRUE(findControl(GetFocus(), &control)) << "the focus is on no control";
        return control;
    }
};

// From Box1, six Tabs follow the forward order and wrap to Box1. The last entry, Button1, shows
// that the cycle carries on after the wrap.
TEST_F(Keyboard, TabCyclesTheFocusInTabOrderWithWrapAround) {
    SetFocus(ControlWindow(Control::Box1));
    const Control expected[] = {Control::Button1, Control::Box2, Control::Button2, Control::Button3, Control::Box1,
                                Control::Button1};
    for (Control next : expected) {
        SCOPED_TRACE(indexOf(next));
        Press(VK_TAB);
        EXPECT_EQ(Focused(), next);
    }
}

TEST_F(Keyboard, ShiftTabCyclesBackwardsWithWrapAround) {
    SetFocus(ControlWindow(Control::Box1));
    // Shift stays held for the whole loop, so every Tab moves backwards through the reverse of the
    // forward order.
    SetModifierKeys(true, false, false);
    const Control expected[] = {Control::Button3, Control::Button2, Control::Box2, Control::Button1, Control::Box1,
                                Control::Button3};
    for (Control next : expected) {
        SCOPED_TRACE(indexOf(next));
        Press(VK_TAB);
        EXPECT_EQ(Focused(), next);
    }
}

// Tab is consumed before TranslateMessage, so no tab character reaches a box.
TEST_F(Keyboard, TabNeverReachesABoxAsACharacter) {
    for (Control box : {Control::Box1, Control::Box2}) {
        SCOPED_TRACE(indexOf(box));
        SetText(box, "ab");
        SetFocus(ControlWindow(box));
        // The caret goes between 'a' and 'b', so any inserted character would change the text.
        SendMessageA(ControlWindow(box), EM_SETSEL, 1, 1);
        Press(VK_TAB);
        EXPECT_EQ(Text(box), "ab");
    }
}

// In either box, Enter must insert CR LF at the caret after 'a', giving "a\r\nb", and focus must
// stay in that box.
TEST_F(Keyboard, EnterInABoxMakesALineBreak) {
    for (Control box : {Control::Box1, Control::Box2}) {
        SCOPED_TRACE(indexOf(box));
        SetText(box, "ab");
        SetFocus(ControlWindow(box));
        SendMessageA(ControlWindow(box), EM_SETSEL, 1, 1);
        Press(VK_RETURN);
        EXPECT_EQ(hex(Text(box)), hex("a\r\nb"));
        EXPECT_EQ(Focused(), box);
    }
}

// Enter on any button must run no handler. mark is the log length before the press, so only new
// log entries are counted. IsWindow confirms the window was not closed.
TEST_F(Keyboard, EnterOnAButtonDoesNothing) {
    for (Control button : {Control::Button1, Control::Button2, Control::Button3}) {
        SCOPED_TRACE(indexOf(button));
        SetText(Control::Box2, "kept");
        const std::string box1 = Text(Control::Box1);
        SetFocus(ControlWindow(button));
        const size_t mark = programLog.size();
        Press(VK_RETURN);
        EXPECT_EQ(Text(Control::Box2), "kept");
        EXPECT_EQ(Text(Control::Box1), box1);
        EXPECT_EQ(CountInLog("HandleRomajiClick", mark) + CountInLog("HandleHomophoneClick", mark) +
                      CountInLog("HandleStripClick", mark),
                  0);
        EXPECT_TRUE(IsWindow(Main()));
    }
}

// Space on a focused button must produce exactly one log entry of that button's handler.
TEST_F(Keyboard, SpaceClicksTheFocusedButton) {
    const struct {
        Control button;
        const char* handler;
    } rows[] = {{Control::Button1, "HandleRomajiClick"},
                {Control::Button2, "HandleHomophoneClick"},
                {Control::Button3, "HandleStripClick"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.handler);
        SetFocus(ControlWindow(row.button));
        const size_t mark = programLog.size();
        Press(VK_SPACE);
        EXPECT_EQ(CountInLog(row.handler, mark), 1);
    }
}

// Esc alone closes the window, which leaves mainWindow.window null.
TEST_F(Keyboard, EscClosesTheWindowFromABox) {
    SetFocus(ControlWindow(Control::Box2));
    Press(VK_ESCAPE);
    EXPECT_EQ(mainWindow.window, nullptr);
}

TEST_F(Keyboard, EscClosesTheWindowFromAButton) {
    SetFocus(ControlWindow(Control::Button2));
    Press(VK_ESCAPE);
    EXPECT_EQ(mainWindow.window, nullptr);
}

// With Shift, Ctrl or Alt held, Esc must not close the window. The modifiers are cleared before
// the assertion, so a failure does not leave them set for later rows.
TEST_F(Keyboard, EscWithShiftCtrlOrAltDoesNotClose) {
    const struct {
        const char* name;
        bool shift, ctrl, alt;
    } rows[] = {{"Shift+Esc", true, false, false}, {"Ctrl+Esc", false, true, false}, {"Alt+Esc", false, false, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetFocus(ControlWindow(Control::Box1));
        SetModifierKeys(row.shift, row.ctrl, row.alt);
        Press(VK_ESCAPE, row.alt);
        SetModifierKeys(false, false, false);
        ASSERT_TRUE(IsWindow(Main()));
        EXPECT_NE(mainWindow.window, nullptr);
    }
}

// The virtual keys 'A' and 'B' pressed without Shift must arrive in the box as lowercase "ab".
TEST_F(Keyboard, TypedCharactersReachTheFocusedBox) {
    SetText(Control::Box1, "");
    SetFocus(ControlWindow(Control::Box1));
    Press('A');
    Press('B');
    EXPECT_EQ(Text(Control::Box1), "ab");
}

}  // namespace
}  // namespace moxelu::testing_support
