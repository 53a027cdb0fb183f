// The plain decisions of the window: the bound clamp, the layout arithmetic,
// the keyboard decision with the tab order, the idle-period rule and when
// the code page notice is due.
#include <gtest/gtest.h>

#include "bound_clamp.h"
#include "code_page_rule.h"
#include "idle_rule.h"
#include "key_rules.h"
#include "layout_rules.h"

namespace moxelu {
namespace {

// Guards against a control thrown off the client area's coordinate range,
// or given a negative size, when the window is tiny or minimised.
TEST(BoundClamp, ClampsPlacesAndSizesToTheirRanges) {
    // Left and Top are held to -32627..32627, while Width and Height are held to 0..32627. For
    // example, -48 stays -48, 32628 becomes 32627 and -64 wide becomes 0.
    const struct {
        Bound which;
        int value, expected;
    } rows[] = {
        {Bound::Left, 0, 0},           {Bound::Left, -48, -48},        {Bound::Left, 32627, 32627},
        {Bound::Left, 32628, 32627},   {Bound::Left, -32628, -32627},  {Bound::Top, 40000, 32627},
        {Bound::Top, -40000, -32627},  {Bound::Width, -64, 0},         {Bound::Width, 0, 0},
        {Bound::Width, 268, 268},      {Bound::Width, 32767, 32627},   {Bound::Height, -16, 0},
        {Bound::Height, 32628, 32627}, {Bound::Height, 203, 203},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "which " << static_cast<int>(row.which) << ", value " << row.value);
        EXPECT_EQ(ClampBound(row.which, row.value), row.expected);
    }
}

// Guards against rounding where the layout truncates toward zero, negative widths included.
TEST(LayoutRules, ComputesEachValueTruncatedTowardZero) {
    // (664 - 96) / 2 - 16 = 268; for 665 the result is 268.5 and for 97 it is -15.5, both cut
    // toward zero.
    EXPECT_EQ(EditBoxWidth(664, 96), 268);
    EXPECT_EQ(EditBoxWidth(665, 96), 268);  // 268.5 truncated
    EXPECT_EQ(EditBoxWidth(0, 96), -64);
    EXPECT_EQ(EditBoxWidth(97, 96), -15);   // -15.5 truncated toward zero, not down
    // The right box's left is the client width minus that box's width minus 8: 664 - 272 - 8 =
    // 384.
    EXPECT_EQ(RightBoxLeft(664, 272), 384);
    EXPECT_EQ(RightBoxLeft(664, 268), 388);
    EXPECT_EQ(RightBoxLeft(672, 0), 664);
    // The bottom button's top is the height minus 8 minus its 32: 219 - 40 = 179, or -40 for a
    // height of 0.
    EXPECT_EQ(BottomButtonTop(219, 32), 179);
    EXPECT_EQ(BottomButtonTop(0, 32), -40);
    // The box height is the client height minus 16, so 219 gives 203 and 0 gives -16.
    EXPECT_EQ(EditBoxHeight(219), 203);
    EXPECT_EQ(EditBoxHeight(0), -16);
    // The button column starts 16 pixels right of the box width, so 268 gives 284.
    EXPECT_EQ(ButtonColumnLeft(268), 284);
    EXPECT_EQ(ButtonColumnLeft(-64), -48);
}

TEST(LayoutRules, OddWidthsTruncateTowardZero) {
    for (int width = 0; width <= 1000; ++width) {
        SCOPED_TRACE(width);
        // The same double arithmetic as ExpectLaidOut; the cast truncates toward zero, and below
        // 96 the results go negative.
        const int expected = static_cast<int>((width - 96) / 2.0 - 16);
        EXPECT_EQ(EditBoxWidth(width, 96), expected);
    }
}

struct KeyRow {
    const char* name;
    KeyPress key;
    FocusKind focus;
    KeyAction expected;
};

// Esc alone closes whatever has focus, and Esc with any single modifier passes on. Tab moves
// forward, or back with Shift, in both edit boxes and buttons. Every other row passes on.
TEST(KeyRules, DecidesEveryKeyboardRule) {
    const KeyRow rows[] = {
        {"Esc in an edit box closes", {kVkEscape, false, false, false}, FocusKind::EditBox, KeyAction::Close},
        {"Esc on a button closes", {kVkEscape, false, false, false}, FocusKind::Button, KeyAction::Close},
        {"Esc with nothing focused closes", {kVkEscape, false, false, false}, FocusKind::Other, KeyAction::Close},
        {"Shift+Esc does nothing here", {kVkEscape, true, false, false}, FocusKind::EditBox, KeyAction::PassOn},
        {"Ctrl+Esc does nothing here", {kVkEscape, false, true, false}, FocusKind::Button, KeyAction::PassOn},
        {"Alt+Esc does nothing here", {kVkEscape, false, false, true}, FocusKind::EditBox, KeyAction::PassOn},
        {"Tab in an edit box moves on", {kVkTab, false, false, false}, FocusKind::EditBox, KeyAction::FocusNext},
        {"Tab on a button moves on", {kVkTab, false, false, false}, FocusKind::Button, KeyAction::FocusNext},
        {"Shift+Tab moves back", {kVkTab, true, false, false}, FocusKind::EditBox, KeyAction::FocusPrevious},
        {"Shift+Tab on a button moves back", {kVkTab, true, false, false}, FocusKind::Button,
         KeyAction::FocusPrevious},
        {"Enter in an edit box is the box's", {kVkReturn, false, false, false}, FocusKind::EditBox,
         KeyAction::PassOn},
        {"Enter on a button goes to it unchanged", {kVkReturn, false, false, false}, FocusKind::Button,
         KeyAction::PassOn},
        {"Space on a button goes to it", {0x20, false, false, false}, FocusKind::Button, KeyAction::PassOn},
        {"A letter goes to the box", {'A', false, false, false}, FocusKind::EditBox, KeyAction::PassOn},
        {"Alt+F4 goes on to the system", {0x73, false, false, true}, FocusKind::EditBox, KeyAction::PassOn},
    };
    for (const KeyRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DecideKey(row.key, row.focus), row.expected);
    }
}

// Only Esc and Tab are ever consumed; sweeping every virtual-key code guards
// against a rule that swallows keys the controls need.
TEST(KeyRules, NoOtherKeyIsConsumed) {
    // Covers every code except Esc and Tab, with no modifiers and with all three held, for each of
    // the three focus kinds.
    for (unsigned vk = 0; vk < 256; ++vk) {
        if (vk == kVkEscape || vk == kVkTab) continue;
        for (FocusKind focus : {FocusKind::EditBox, FocusKind::Button, FocusKind::Other}) {
            SCOPED_TRACE(::testing::Message() << "virtual key 0x" << std::hex << vk);
            EXPECT_EQ(DecideKey({vk, false, false, false}, focus), KeyAction::PassOn);
            EXPECT_EQ(DecideKey({vk, true, true, true}, focus), KeyAction::PassOn);
        }
    }
}

TEST(KeyRules, TabOrderCyclesWithWrapAround) {
    const bool all[kControlCount] = {true, true, true, true, true};
    // 编辑框1, 按钮1, 编辑框2, 按钮2, 按钮3, then 编辑框1 again.
    EXPECT_EQ(NextTabStop(indexOf(Control::Box1), true, all), indexOf(Control::Button1));
    EXPECT_EQ(NextTabStop(indexOf(Control::Button1), true, all), indexOf(Control::Box2));
    EXPECT_EQ(NextTabStop(indexOf(Control::Box2), true, all), indexOf(Control::Button2));
    EXPECT_EQ(NextTabStop(indexOf(Control::Button2), true, all), indexOf(Control::Button3));
    EXPECT_EQ(NextTabStop(indexOf(Control::Button3), true, all), indexOf(Control::Box1));
    // Going back from Box1 wraps to Button3, the last stop.
    EXPECT_EQ(NextTabStop(indexOf(Control::Box1), false, all), indexOf(Control::Button3));
    EXPECT_EQ(NextTabStop(indexOf(Control::Button1), false, all), indexOf(Control::Box1));
    // -1 means no current stop: forward gives the first stop and backward gives the last.
    EXPECT_EQ(NextTabStop(-1, true, all), indexOf(Control::Box1));
    EXPECT_EQ(NextTabStop(-1, false, all), indexOf(Control::Button3));
    // These flags leave Box1 and Box2 as the only stops, so Tab alternates between them.
    const bool someHidden[kControlCount] = {true, false, true, false, false};
    EXPECT_EQ(NextTabStop(indexOf(Control::Box1), true, someHidden), indexOf(Control::Box2));
    EXPECT_EQ(NextTabStop(indexOf(Control::Box2), true, someHidden), indexOf(Control::Box1));
    const bool none[kControlCount] = {};
    // With no stop enabled the result is -1.
    EXPECT_EQ(NextTabStop(0, true, none), -1);
}

TEST(IdleRule, RepaintsCaretBlinksAndStillMouseBeginNoPeriod) {
    // IdleRule remembers the last mouse message and its place, so the rows run in order and each
    // result depends on the rows before it.
    IdleRule rule;
    const struct {
        const char* name;
        LoopMessage message;
        bool begins;
    } rows[] = {
        {"a key press", {0x0100, 0, 0}, true},
        {"a repaint", {kWmPaint, 0, 0}, false},
        {"the caret-blink timer", {kWmSysTimer, 0, 0}, false},
        {"the first mouse move", {kWmMouseMove, 10, 20}, true},
        {"a mouse move to the same place", {kWmMouseMove, 10, 20}, false},
        {"a repaint between moves", {kWmPaint, 10, 20}, false},
        {"again the same place", {kWmMouseMove, 10, 20}, false},
        {"a move to a new place", {kWmMouseMove, 11, 20}, true},
        {"a frame move at that place (other message number)", {kWmNcMouseMove, 11, 20}, true},
        {"the frame move again", {kWmNcMouseMove, 11, 20}, false},
        {"a client move at the place of the frame move", {kWmMouseMove, 11, 20}, true},
        {"a timer", {0x0113, 11, 20}, true},
        {"a click", {0x0201, 11, 20}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(rule.Begins(row.message), row.begins);
    }
}

// The notice is for every system whose ANSI code page is not 936, the
// system-wide UTF-8 option (65001) and the other Chinese code pages included;
// a code page 936 system never sees it.
TEST(CodePageRule, NoticeIsDueEverywhereButCodePage936) {
    // Only code page 936 gets no notice; every other value, 0 included, gets it.
    const struct {
        const char* name;
        unsigned codePage;
        bool due;
    } rows[] = {
        {"simplified Chinese (GBK)", 936, false},  {"Western European", 1252, true},
        {"Japanese", 932, true},                   {"traditional Chinese", 950, true},
        {"system-wide UTF-8", 65001, true},        {"GB18030", 54936, true},
        {"none reported", 0, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NeedsCodePageNotice(row.codePage), row.due);
    }
}

}  // namespace
}  // namespace moxelu
