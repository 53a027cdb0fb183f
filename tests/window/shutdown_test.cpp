// Shutdown and exit codes, on the built Moxelu.exe run as a child
// process: every usual way of closing ends it with exit code 0; the failure
// path shows its message box and ends with -1.
#include <gtest/gtest.h>

#include "child_process.h"
#include "hex.h"
#include "version.h"

namespace moxelu::testing_support {
namespace {

// Built from the same version macro as the program's title, so the expected title follows the
// version.
constexpr char kTitle[] = "Moxeluv" MOXELU_VERSION_SHORT " - By Orvin";
constexpr DWORD kExitFailure = 0xFFFFFFFF;  // -1

// Builds a posted key message's lParam: repeat count 1 in bits 0-15, the scan code in bits 16-23,
// bit 29 for Alt, and bits 30 and 31 for a key-up.
LPARAM KeyLParam(UINT virtualKey, bool alt, bool up) {
    LPARAM lParam = 1 | (static_cast<LPARAM>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC)) << 16);
    if (alt) lParam |= LPARAM{1} << 29;
    if (up) lParam |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
    return lParam;
}

// One way of closing: its name becomes part of the test's name, and the function posts the
// messages for it.
struct CloseWay {
    const char* name;
    void (*close)(ChildProcess& child, HWND window);
};

const CloseWay kCloseWays[] = {
    {"Esc",
     [](ChildProcess& child, HWND window) {
         HWND focus = child.FocusOr(window);
         // Down and up are both posted, so the program gets a whole key press and not a key left
         // held down.
         PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, KeyLParam(VK_ESCAPE, false, false));
         PostMessageA(focus, WM_KEYUP, VK_ESCAPE, KeyLParam(VK_ESCAPE, false, true));
     }},
    {"WM_CLOSE", [](ChildProcess&, HWND window) { PostMessageA(window, WM_CLOSE, 0, 0); }},
    {"close box (SC_CLOSE)", [](ChildProcess&, HWND window) { PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    {"Alt+F4",
     [](ChildProcess& child, HWND window) {
         HWND focus = child.FocusOr(window);
         // Alt+F4 comes as WM_SYSKEYDOWN and WM_SYSKEYUP with the Alt bit set, as the system sends
         // it while Alt is held.
         PostMessageA(focus, WM_SYSKEYDOWN, VK_F4, KeyLParam(VK_F4, true, false));
         PostMessageA(focus, WM_SYSKEYUP, VK_F4, KeyLParam(VK_F4, true, true));
     }},
};

// Lets gtest print a CloseWay by its name in failure messages.
void PrintTo(const CloseWay& way, std::ostream* out) { *out << way.name; }

class Shutdown : public ::testing::TestWithParam<CloseWay> {};

TEST_P(Shutdown, EndsTheProcessWithExitCodeZero) {
    ChildProcess child("Moxelu.exe");
    ASSERT_TRUE(child.started());
    HWND window = child.WaitForWindow("WTWindow");
    ASSERT_NE(window, nullptr) << "Moxelu.exe showed no window";
    // Zero-filled and bounded by sizeof, so a longer title is cut short and still ends in a null.
    char title[64] = {};
    GetWindowTextA(window, title, sizeof title);
    EXPECT_EQ(hex(title), hex(kTitle));
    // Posting does not wait; WaitForExit is what waits for the child to end.
    GetParam().close(child, window);
    EXPECT_EQ(child.WaitForExit(), 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryUsualWay, Shutdown, ::testing::ValuesIn(kCloseWays),
                         [](const ::testing::TestParamInfo<CloseWay>& info) {
                             // Test names may hold only letters and digits, so "close box
                             // (SC_CLOSE)" becomes "closeboxSCCLOSE" and "Alt+F4" becomes "AltF4".
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

// A message that is not a close leaves the program running.
TEST(ShutdownNot, AnUnrelatedKeyDoesNotEndTheProgram) {
    ChildProcess child("Moxelu.exe");
    HWND window = child.WaitForWindow("WTWindow");
    ASSERT_NE(window, nullptr);
    HWND focus = child.FocusOr(window);
    PostMessageA(focus, WM_KEYDOWN, VK_RETURN, KeyLParam(VK_RETURN, false, false));
    PostMessageA(focus, WM_KEYUP, VK_RETURN, KeyLParam(VK_RETURN, false, true));
    // STILL_ACTIVE after 1.5 s means Enter did not end the program.
    EXPECT_EQ(child.WaitForExit(1500), STILL_ACTIVE);
    // Closes it the usual way, so the child does not outlive the test, and expects that ending to
    // give exit code 0 as well.
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(child.WaitForExit(), 0u);
}

TEST(FailurePath, ShowsAnErrorBoxThenEndsWithExitCodeMinusOne) {
    // A program that takes the failure path.
    ChildProcess child("fatal_probe.exe");
    ASSERT_TRUE(child.started());
    // "#32770" is the dialog class of the box that MessageBox creates.
    HWND box = child.WaitForWindow("#32770");
    ASSERT_NE(box, nullptr) << "no message box appeared";
    char caption[64] = {};
    GetWindowTextA(box, caption, sizeof caption);
    EXPECT_EQ(hex(caption), hex(kTitle));
    EXPECT_NE(GetDlgItem(box, IDOK), nullptr);        // MB_OK: one OK button ...
    EXPECT_EQ(GetDlgItem(box, IDCANCEL), nullptr);    // ... and nothing else
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);     // no owner window
    EXPECT_EQ(child.WaitForExit(500), STILL_ACTIVE);  // it waits for the box to be closed
    // Stands for a click on OK; only after it does the process end.
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(child.WaitForExit(), kExitFailure);
}

}  // namespace
}  // namespace moxelu::testing_support
