/*
 * Records the program's handler calls through its trace hook and drives the real main window from
 * tests. SetUp installs RecordProgramStep before CreateAndShowMainWindow, so creation steps reach
 * programLog. It then builds a MessageLoop and pumps until the first "HandleIdle". When
 * "HandleCreated" is logged, createdSnapshot captures the window and controls as they stood then.
 * The helpers send or post messages to the controls and read places and text back with plain Win32
 * calls. TearDown destroys the window, drains the queue, removes the trace and releases the
 * tables, leaving programLog and createdSnapshot as shared globals between steps.
 */
#include "program_fixture.h"

#include <algorithm>
#include <ostream>

#include "events.h"
#include "kana_tables.h"
#include "main_window.h"
#include "program.h"

namespace moxelu::testing_support {

// Cleared in SetUp and appended to by RecordProgramStep, one name per traced call.
std::vector<std::string> programLog;

// Stays default, with taken false, until a "HandleCreated" entry is recorded.
CreatedSnapshot createdSnapshot;

Place PlaceInMainWindow(HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    // A null source window means screen coordinates; the RECT is passed as two POINTs so both
    // corners are converted.
    MapWindowPoints(nullptr, mainWindow.window, reinterpret_cast<POINT*>(&rect), 2);
    return Place{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void RecordProgramStep(const char* name) {
    programLog.emplace_back(name);
    // Only "HandleCreated" triggers a snapshot; every other name is just logged.
    if (programLog.back() != "HandleCreated") return;
    // Reset to defaults so no field survives from an earlier snapshot.
    createdSnapshot = CreatedSnapshot{};
    createdSnapshot.taken = true;
    createdSnapshot.windowVisible = IsWindowVisible(mainWindow.window);
    createdSnapshot.controlsExist = true;
    for (int i = 0; i < kControlCount; ++i) {
        HWND control = mainWindow.controls[i];
        // Once one control handle is not a window, controlsExist stays false for the rest of the
        // loop.
        createdSnapshot.controlsExist = createdSnapshot.controlsExist && IsWindow(control);
        createdSnapshot.places[i] = PlaceInMainWindow(control);
        // Reads the control's own WS_VISIBLE bit, because IsWindowVisible would report false while
        // the main window itself is still hidden.
        createdSnapshot.controlsVisible[i] = (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0;
    }
}

int CountInLog(const std::string& name, size_t from) {
    // from is clamped to the log's size, so a start past the end counts zero instead of running
    // out of range.
    return static_cast<int>(std::count(programLog.begin() + std::min(from, programLog.size()), programLog.end(), name));
}

std::ostream& operator<<(std::ostream& out, const Place& place) {
    return out << "{left " << place.left << ", top " << place.top << ", width " << place.width << ", height "
               << place.height << "}";
}

std::string WindowTextBytes(HWND window) {
    const int length = GetWindowTextLengthA(window);
    // One extra byte for the terminating NUL that GetWindowTextA writes.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(window, text.data(), length + 1);
    // The text is cut to what was actually copied, not to the reported length; a negative result
    // gives an empty string. For "abc", the buffer has 4 bytes, 3 are copied and the size becomes
    // 3.
    text.resize(static_cast<size_t>(std::max(copied, 0)));
    return text;
}

namespace {
LPARAM keyLParam(UINT virtualKey, bool up, bool system) {
    // Sets a repeat count of 1 in the low word and the scan code in bits 16 to 23.
    LPARAM lParam = 1 | (static_cast<LPARAM>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC)) << 16);
    if (system) lParam |= LPARAM{1} << 29;  // context code: Alt is down
    // Bit 30 (key was down) and bit 31 (being released) mark a key-up.
    if (up) lParam |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
    return lParam;
}
}  // namespace

void PostKeyDown(HWND window, UINT virtualKey, bool system) {
    PostMessageA(window, system ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey, keyLParam(virtualKey, false, system));
}

void PostKeyUp(HWND window, UINT virtualKey, bool system) {
    PostMessageA(window, system ? WM_SYSKEYUP : WM_KEYUP, virtualKey, keyLParam(virtualKey, true, system));
}

void SetModifierKeys(bool shift, bool ctrl, bool alt) {
    BYTE state[256];
    // The current state is read first so only the six modifier entries change; 0x80 is the "down"
    // bit that GetKeyState reports.
    GetKeyboardState(state);
    const auto set = [&](int key, bool down) { state[key] = down ? 0x80 : 0; };
    set(VK_SHIFT, shift);
    set(VK_LSHIFT, shift);
    set(VK_CONTROL, ctrl);
    set(VK_LCONTROL, ctrl);
    set(VK_MENU, alt);
    set(VK_LMENU, alt);
    SetKeyboardState(state);
}

void ProgramWindowTest::SetUp() {
    programLog.clear();
    // The trace is installed before the window exists, so the creation handlers are logged.
    SetProgramTrace(RecordProgramStep);
    SetModifierKeys(false, false, false);
    ASSERT_TRUE(CreateAndShowMainWindow());
    loop_ = std::make_unique<MessageLoop>();
    // Waits for the first "HandleIdle" after creation, then pumps 100 ms more to let any remaining
    // start-up messages pass.
    ASSERT_TRUE(PumpUntilIdle(0));
    Pump(100);
}

void ProgramWindowTest::TearDown() {
    SetModifierKeys(false, false, false);
    if (mainWindow.window) DestroyWindow(mainWindow.window);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {  // the WM_QUIT of the destroyed window, and leftovers
        // WM_QUIT is dropped rather than dispatched; everything else is dispatched so it cannot
        // leak into the next test.
        if (msg.message != WM_QUIT) DispatchMessageA(&msg);
    }
    loop_.reset();
    SetProgramTrace(nullptr);
    ReleaseTables();
}

bool ProgramWindowTest::Pump(uint32_t milliseconds) { return loop_->RunFor(milliseconds); }

bool ProgramWindowTest::PumpUntilIdle(size_t from, int count, uint32_t timeout) {
    const DWORD start = GetTickCount();
    // Counts only entries at or after from. A caller that passes the log size before an action
    // waits for that many new idles. Each round runs the loop for 20 ms; the result is false on
    // timeout or on WM_QUIT.
    while (CountInLog("HandleIdle", from) < count) {
        if (GetTickCount() - start > timeout) return false;
        if (!loop_->RunFor(20)) return false;
    }
    return true;
}

HWND ProgramWindowTest::Main() const { return mainWindow.window; }

HWND ProgramWindowTest::ControlWindow(Control control) const { return controlWindow(control); }

Place ProgramWindowTest::PlaceOf(Control control) const { return PlaceInMainWindow(ControlWindow(control)); }

RECT ProgramWindowTest::Client() const {
    RECT rect{};
    GetClientRect(Main(), &rect);
    return rect;
}

void ProgramWindowTest::ExpectLaidOut(int box2WidthBefore) const {
    const RECT client = Client();
    const int W = client.right, H = client.bottom;
    // Truncates toward zero as the layout does. A client width of 664 gives colW 268, and 665
    // gives 268.5, which becomes 268.
    const int colW = static_cast<int>((W - 96) / 2.0 - 16);
    // Box sizes are floored at 0, while the button column uses colW unclamped.
    const int boxWidth = std::max(colW, 0);
    const int boxHeight = std::max(H - 16, 0);
    SCOPED_TRACE(::testing::Message() << "client " << W << " x " << H << ", colW " << colW);
    EXPECT_EQ(PlaceOf(Control::Box1), (Place{8, 8, boxWidth, boxHeight}));
    // Box2's left uses its width before the run: with W 664 and a prior width of 268, the left is
    // 664 - 268 - 8 = 388.
    EXPECT_EQ(PlaceOf(Control::Box2), (Place{W - box2WidthBefore - 8, 8, boxWidth, boxHeight}));
    EXPECT_EQ(PlaceOf(Control::Button1), (Place{colW + 16, 8, 96, 32}));
    EXPECT_EQ(PlaceOf(Control::Button2), (Place{colW + 16, 48, 96, 32}));
    // The bottom button sits 8 pixels above the client bottom: with H 219 its top is 179.
    EXPECT_EQ(PlaceOf(Control::Button3), (Place{colW + 16, H - 8 - 32, 96, 32}));
}

std::string ProgramWindowTest::Text(Control box) const { return WindowTextBytes(ControlWindow(box)); }

void ProgramWindowTest::SetText(Control box, const std::string& text) const {
    // A synchronous send; c_str gives the NUL-terminated bytes that WM_SETTEXT needs.
    SendMessageA(ControlWindow(box), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The tests read the boxes right after Click, without pumping, so they rely on this send finishing
// the click's work.
void ProgramWindowTest::Click(Control button) const { SendMessageA(ControlWindow(button), BM_CLICK, 0, 0); }

void ProgramWindowTest::SetClientSize(int width, int height) const {
    RECT window, client;
    GetWindowRect(Main(), &window);
    GetClientRect(Main(), &client);
    // The frame is the window size minus the client size. A 680-wide window with a 664 client has
    // a frame of 16, so asking for 500 sets the window to 516.
    const int frameWidth = (window.right - window.left) - client.right;
    const int frameHeight = (window.bottom - window.top) - client.bottom;
    SetWindowPos(Main(), nullptr, 0, 0, width + frameWidth, height + frameHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace moxelu::testing_support
