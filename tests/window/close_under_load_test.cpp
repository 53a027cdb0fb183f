// Closing Moxelu.exe while it is busy: a 4 MiB paste with conversions, a
// storm of clicks or a storm of sizes is still in its queue when the close
// arrives, and messages keep arriving behind the close. The process must
// still end with exit code 0, not hang, crash or answer a message for a
// window that is gone.
#include <cstdio>

#include <gtest/gtest.h>

#include "child_process.h"
#include "form.h"
#include "load_text.h"

namespace moxelu::testing_support {
namespace {

constexpr DWORD kExitTimeout = 90000;  // a 4 MiB conversion under Wine takes seconds

HWND ControlOf(HWND window, Control control) { return GetDlgItem(window, kControlForms[indexOf(control)].id); }

// The notification a button sends when it is clicked, queued behind whatever is there.
void PostClick(HWND window, Control button) {
    const int id = kControlForms[indexOf(button)].id;
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(ControlOf(window, button)));
}

void PostClicksOfEachButton(HWND window, int count) {
    for (int i = 0; i < count; ++i)
        for (Control button : {Control::Button1, Control::Button2, Control::Button3}) PostClick(window, button);
}

void PasteAndConvert(HWND window) {
    ASSERT_TRUE(PutOnClipboard(TextOfBytes(4 * 1024 * 1024)));
    PostMessageA(ControlOf(window, Control::Box1), WM_PASTE, 0, 0);
    PostClicksOfEachButton(window, 1);
}

// 300 clicks on the kana chart that 编辑框1 starts with (each takes some
// 20 ms under Wine, most of it in the box's redraw).
void ClickStorm(HWND window) { PostClicksOfEachButton(window, 100); }

// Sizes from another process come as asynchronous window positions and
// system commands, so that they queue up instead of waiting for the program.
void ResizeStorm(HWND window) {
    const SIZE sizes[] = {{1, 1}, {0, 0}, {20, 6}, {1023, 767}, {143, 73}, {681, 258}, {97, 33}, {501, 301}};
    for (int round = 0; round < 20; ++round) {
        for (const SIZE& size : sizes)
            SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
        PostMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        PostMessageA(window, WM_SYSCOMMAND, round % 2 ? SC_RESTORE : SC_MAXIMIZE, 0);
    }
}

// Each click on the 4 MiB text takes seconds: three of them, then the sizes.
void Everything(HWND window) {
    PasteAndConvert(window);
    ResizeStorm(window);
}

LPARAM KeyLParam(UINT virtualKey, bool up) {
    LPARAM lParam = 1 | (static_cast<LPARAM>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC)) << 16);
    if (up) lParam |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
    return lParam;
}

void CloseByWmClose(ChildProcess&, HWND window) { PostMessageA(window, WM_CLOSE, 0, 0); }

void CloseByEsc(ChildProcess& child, HWND window) {
    HWND focus = child.FocusOr(window);
    PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, KeyLParam(VK_ESCAPE, false));
    PostMessageA(focus, WM_KEYUP, VK_ESCAPE, KeyLParam(VK_ESCAPE, true));
}

struct CloseUnderLoad {
    const char* name;
    void (*load)(HWND window);
    void (*close)(ChildProcess& child, HWND window);
};

void PrintTo(const CloseUnderLoad& c, std::ostream* out) { *out << c.name; }

const CloseUnderLoad kCases[] = {
    {"PasteAndConvert4MiBThenWmClose", PasteAndConvert, CloseByWmClose},
    {"ClickStormThenEsc", ClickStorm, CloseByEsc},
    {"ResizeStormThenWmClose", ResizeStorm, CloseByWmClose},
    {"EverythingThenEsc", Everything, CloseByEsc},
};

class ClosingUnderLoad : public ::testing::TestWithParam<CloseUnderLoad> {};

TEST_P(ClosingUnderLoad, EndsWithExitCodeZero) {
    ChildProcess child("Moxelu.exe");
    ASSERT_TRUE(child.started());
    HWND window = child.WaitForWindow("WTWindow");
    ASSERT_NE(window, nullptr) << "Moxelu.exe showed no window";
    const DWORD start = GetTickCount();
    GetParam().load(window);
    GetParam().close(child, window);
    PostClicksOfEachButton(window, 20);  // still arriving after the close; some may find no window
    const DWORD code = child.WaitForExit(kExitTimeout);
    EXPECT_EQ(code, 0u) << (code == STILL_ACTIVE ? "still running" : "exit code");
    std::printf("[ figures  ] %s: ended %lu ms after the load began\n", GetParam().name, GetTickCount() - start);
}

INSTANTIATE_TEST_SUITE_P(Load, ClosingUnderLoad, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CloseUnderLoad>& info) { return info.param.name; });

}  // namespace
}  // namespace moxelu::testing_support
