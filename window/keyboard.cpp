/*
 * Turns each key-down message meant for MainWindow or one of its controls into a KeyPress with
 * Shift, Ctrl and Alt state. It asks DecideKey what to do, given the kind of control that has
 * focus, and carries that out: pass the key on, close the window, or move focus along kTabOrder.
 * True tells the loop the key was consumed.
 */
#include "keyboard.h"

#include "key_rules.h"
#include "main_window.h"

namespace moxelu {

namespace {

constexpr LPARAM kAltContextBit = LPARAM{1} << 29;  // lParam bit 29 of a key message: Alt was down

bool addressedToMainWindow(HWND target) {
    return mainWindow.window && target && (target == mainWindow.window || IsChild(mainWindow.window, target));
}

int focusedControlIndex() {
    Control control;
    // A focus outside the five controls, or none at all, gives -1, which focusKind maps to Other.
    return findControl(GetFocus(), &control) ? indexOf(control) : -1;
}

FocusKind focusKind(int index) {
    if (index < 0) return FocusKind::Other;
    return isEditBox(kTabOrder[index]) ? FocusKind::EditBox : FocusKind::Button;
}

// GetKeyState sets the high bit of its SHORT while the key is down, which makes the value
// negative.
bool isDown(int virtualKey) { return GetKeyState(virtualKey) < 0; }

void moveFocus(int current, bool forward) {
    bool takesPart[kControlCount];
    for (int i = 0; i < kControlCount; ++i) {
        HWND control = controlWindow(kTabOrder[i]);
        takesPart[i] = IsWindowVisible(control) && IsWindowEnabled(control);
    }
    // Only visible, enabled controls take part; a result of -1 leaves focus where it is.
    const int next = NextTabStop(current, forward, takesPart);
    if (next >= 0) SetFocus(controlWindow(kTabOrder[next]));
}

}  // namespace

bool HandleKeyboard(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    if (!addressedToMainWindow(msg.hwnd)) return false;
    const KeyPress key{static_cast<unsigned>(msg.wParam), isDown(VK_SHIFT), isDown(VK_CONTROL),
                       isDown(VK_MENU) || (msg.lParam & kAltContextBit) != 0};
    const int focused = focusedControlIndex();
    switch (DecideKey(key, focusKind(focused))) {
    case KeyAction::PassOn: return false;
    case KeyAction::Close: SendMessageA(mainWindow.window, WM_CLOSE, 0, 0); return true;
    case KeyAction::FocusNext: moveFocus(focused, true); return true;
    case KeyAction::FocusPrevious: moveFocus(focused, false); return true;
    }
    return false;
}

}  // namespace moxelu
