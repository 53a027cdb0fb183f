// The window under load, in this process: texts far above the edit
// controls' default limit pasted in and converted, long runs of clicks, and
// storms of resizes. Guards against texts cut or re-encoded on their way
// through a box, objects leaked by a click, and a layout left behind by
// sizes arriving faster than idle periods.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "control_access.h"
#include "kana_filter.h"
#include "load_text.h"
#include "program_fixture.h"
#include "reading.h"

namespace moxelu::testing_support {
namespace {

constexpr size_t kMiB = 1024 * 1024;
constexpr int kClicksInARow = 200;

// Milliseconds taken by `step`, for the figures the tests print.
template <class Step>
DWORD Timed(Step step) {
    const DWORD start = GetTickCount();
    step();
    return GetTickCount() - start;
}

// ---- Large texts pasted and converted ------------------------------------

struct LargeText {
    const char* name;
    std::string (*make)();
    bool byKeyboard;  // Ctrl+V through the message loop, else WM_PASTE sent to the box
};

const LargeText kLargeTexts[] = {
    {"100 000 characters, Ctrl+V", [] { return TextOfCharacters(100000); }, true},
    {"4 MiB, WM_PASTE", [] { return TextOfBytes(4 * kMiB); }, false},
};

class LoadWindowTest : public ProgramWindowTest {
protected:
    void Paste(const std::string& text, bool byKeyboard) {
        ASSERT_TRUE(PutOnClipboard(text));
        SetText(Control::Box1, "");
        HWND box = ControlWindow(Control::Box1);
        SetFocus(box);
        if (!byKeyboard) {
            SendMessageA(box, WM_PASTE, 0, 0);
            return;
        }
        SetModifierKeys(false, true, false);
        PostKeyDown(box, 'V');
        PostKeyUp(box, 'V');
        Pump(300);
        SetModifierKeys(false, false, false);
    }
};

TEST_F(LoadWindowTest, LargePastedTextsReadBackIntactAndConvertThroughEachButton) {
    for (const LargeText& large : kLargeTexts) {
        SCOPED_TRACE(large.name);
        const std::string text = large.make();
        const DWORD pasteTime = Timed([&] { Paste(text, large.byKeyboard); });
        EXPECT_EQ(Difference(Text(Control::Box1), text), "") << "WM_GETTEXT after the paste";
        EXPECT_EQ(Difference(readControlText(Control::Box1), text), "") << "readControlText after the paste";

        const DWORD romajiTime = Timed([&] { Click(Control::Button1); });
        EXPECT_EQ(Difference(Text(Control::Box2), ConvertToRomaji(text)), "") << "romaji";
        const DWORD homophoneTime = Timed([&] { Click(Control::Button2); });
        EXPECT_EQ(Difference(Text(Control::Box2), ConvertToHomophones(text)), "") << "homophones";
        EXPECT_EQ(Difference(Text(Control::Box1), text), "") << "the conversions left 编辑框1 as it was";
        const DWORD stripTime = Timed([&] { Click(Control::Button3); });
        EXPECT_EQ(Difference(Text(Control::Box1), StripToKana(text)), "") << "strip";

        std::printf("[ figures  ] %s (%zu bytes): paste %lu ms, romaji %lu ms, homophones %lu ms, strip %lu ms\n",
                    large.name, text.size(), pasteTime, romajiTime, homophoneTime, stripTime);
    }
}


// ---- Long runs of clicks ---------------------------------------------------

BOOL CALLBACK CountWindow(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// What the program has created, as far as this process can see it.
struct Resources {
    DWORD gdiObjects = 0;   // GetGuiResources; Wine answers 0 for both
    DWORD userObjects = 0;
    int childWindows = 0;   // of MainWindow
    int threadWindows = 0;  // top-level windows of this thread
    HFONT fonts[kControlCount]{};
    HBRUSH boxBrushes[kControlCount]{};  // the answer to WM_CTLCOLOREDIT, edit boxes only
    bool operator==(const Resources&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Resources& r) {
    out << "GDI " << r.gdiObjects << ", USER " << r.userObjects << ", children " << r.childWindows
        << ", thread windows " << r.threadWindows << ", fonts";
    for (HFONT font : r.fonts) out << " " << font;
    out << ", brushes";
    for (HBRUSH brush : r.boxBrushes) out << " " << brush;
    return out;
}

class ClickStorm : public LoadWindowTest {
protected:
    Resources Count() const {
        Resources r;
        r.gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
        r.userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
        EnumChildWindows(Main(), CountWindow, reinterpret_cast<LPARAM>(&r.childWindows));
        EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&r.threadWindows));
        for (int i = 0; i < kControlCount; ++i) {
            HWND control = ControlWindow(static_cast<Control>(i));
            r.fonts[i] = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
            if (!isEditBox(static_cast<Control>(i))) continue;
            HDC dc = GetDC(control);
            r.boxBrushes[i] = reinterpret_cast<HBRUSH>(
                SendMessageA(Main(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
            ReleaseDC(control, dc);
        }
        return r;
    }

    // The boxes' fonts and brushes are still live objects of their kind.
    void ExpectLiveObjects(const Resources& r) const {
        for (int i = 0; i < kControlCount; ++i) {
            SCOPED_TRACE(::testing::Message() << "control " << i);
            EXPECT_EQ(GetObjectType(r.fonts[i]), static_cast<DWORD>(OBJ_FONT));
            if (isEditBox(static_cast<Control>(i))) EXPECT_EQ(GetObjectType(r.boxBrushes[i]), static_cast<DWORD>(OBJ_BRUSH));
        }
    }
};

struct Button {
    const char* name;
    Control button;
    const char* handler;
};

const Button kButtons[] = {
    {"按钮1", Control::Button1, "HandleRomajiClick"},
    {"按钮2", Control::Button2, "HandleHomophoneClick"},
    {"按钮3", Control::Button3, "HandleStripClick"},
};

// Each click reads and writes whole texts; 200 in a row leave the boxes as
// one click does, and nothing that the window owns is created anew or lost.
TEST_F(ClickStorm, TwoHundredClicksOfEachButtonLeaveTheBoxesRightAndCreateNothing) {
    const std::string source = TextOfCharacters(2000);
    for (const Button& b : kButtons) {
        SCOPED_TRACE(b.name);
        SetText(Control::Box1, source);
        SetText(Control::Box2, "");
        Click(b.button);  // the first click may size the boxes' buffers and scroll bars
        Pump(50);
        const Resources before = Count();
        ExpectLiveObjects(before);

        const size_t mark = programLog.size();
        const DWORD time = Timed([&] {
            for (int i = 0; i < kClicksInARow; ++i) Click(b.button);
        });
        Pump(50);
        EXPECT_EQ(CountInLog(b.handler, mark), kClicksInARow);

        if (b.button == Control::Button3) {
            EXPECT_EQ(Difference(Text(Control::Box1), StripToKana(source)), "");
            EXPECT_EQ(Text(Control::Box2), "");
        } else {
            EXPECT_EQ(Difference(Text(Control::Box1), source), "");
            const std::string expected =
                b.button == Control::Button1 ? ConvertToRomaji(source) : ConvertToHomophones(source);
            EXPECT_EQ(Difference(Text(Control::Box2), expected), "");
        }
        const Resources after = Count();
        EXPECT_EQ(after, before);
        ExpectLiveObjects(after);
        std::printf("[ figures  ] %d clicks of %s in %lu ms; before: %s; after: %s\n", kClicksInARow, b.name, time,
                    ::testing::PrintToString(before).c_str(), ::testing::PrintToString(after).c_str());
    }
}


// ---- Storms of resizes -----------------------------------------------------

// Outer sizes, odd and tiny ones among them; the system may round them up.
const SIZE kStormSizes[] = {
    {680, 257}, {1, 1}, {0, 0}, {681, 258}, {20, 6}, {143, 73}, {144, 74}, {145, 75}, {1023, 767},
    {3000, 2000}, {97, 33}, {333, 777}, {1024, 1}, {1, 768}, {501, 301}, {129, 47}, {400, 150}, {777, 555},
};

class ResizeStorm : public LoadWindowTest {
protected:
    // The user's next action after the storm: a posted message begins an idle period.
    void IdlePeriod() {
        const size_t mark = programLog.size();
        PostMessageA(Main(), WM_NULL, 0, 0);
        ASSERT_TRUE(PumpUntilIdle(mark));
    }

    // Every size of the table, by SetWindowPos and MoveWindow in turn, with
    // minimise and restore (and maximise) between; the queue is let run only
    // now and then, as when sizes come faster than the program idles.
    void Storm(int rounds) {
        RECT start;
        GetWindowRect(Main(), &start);
        int step = 0;
        for (int round = 0; round < rounds; ++round) {
            for (const SIZE& size : kStormSizes) {
                if (++step % 2)
                    SetWindowPos(Main(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                else
                    MoveWindow(Main(), start.left, start.top, size.cx, size.cy, TRUE);
                if (step % 5 == 0) {
                    ShowWindow(Main(), SW_MINIMIZE);
                    ShowWindow(Main(), step % 3 ? SW_RESTORE : SW_MAXIMIZE);
                    if (IsZoomed(Main())) ShowWindow(Main(), SW_RESTORE);
                }
                if (step % 7 == 0) Pump(0);
            }
        }
    }
};

TEST_F(ResizeStorm, ManySizesMinimiseAndRestoreEndWithTheLayoutRight) {
    const size_t mark = programLog.size();
    const DWORD time = Timed([&] { Storm(5); });
    const int sizeChanges = CountInLog("HandleSizeChanged", mark);
    EXPECT_GE(sizeChanges, static_cast<int>(std::size(kStormSizes)));
    IdlePeriod();
    ExpectSettledLayout();
    // A fixed point: another idle period moves nothing.
    const Place box2 = PlaceOf(Control::Box2);
    IdlePeriod();
    EXPECT_EQ(PlaceOf(Control::Box2), box2);
    std::printf("[ figures  ] resize storm: %d layout runs at WM_SIZE in %lu ms\n", sizeChanges, time);
}

// The storm ends minimised: the layout of an empty client area, and after
// the restore, the layout of the real one.
TEST_F(ResizeStorm, AStormThatEndsMinimisedLaysOutAgainOnRestore) {
    Storm(2);
    ShowWindow(Main(), SW_MINIMIZE);
    IdlePeriod();
    ASSERT_TRUE(IsIconic(Main()));
    ExpectSettledLayout();
    EXPECT_EQ(PlaceOf(Control::Button1).left, -48);
    EXPECT_EQ(PlaceOf(Control::Button3).top, -40);
    ShowWindow(Main(), SW_RESTORE);
    IdlePeriod();
    ExpectSettledLayout();
    EXPECT_GT(PlaceOf(Control::Box1).width, 0);
}

}  // namespace
}  // namespace moxelu::testing_support
