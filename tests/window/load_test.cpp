// The window under load, in this process: texts far above the edit
// controls' default limit pasted in and converted, long runs of clicks, and
// storms of resizes. Guards against texts cut or re-encoded on their way
// through a box, objects leaked by a click, and a layout left behind by
// sizes arriving faster than idle periods.
#include <algorithm>
#include <cstdio>
#include <vector>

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

}  // namespace
}  // namespace moxelu::testing_support
