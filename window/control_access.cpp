/*
 * Reads and writes the text and bounds of MainWindow's controls through Win32 calls. clientRectOf
 * maps a control's screen rectangle into the main window's client coordinates. Every bound read,
 * and every write, starts from that rectangle, so a write that changes one bound keeps the other
 * three. Writes clamp with ClampBound before anything moves.
 */
#include "control_access.h"

#include <windows.h>

#include "bound_clamp.h"
#include "main_window.h"

namespace moxelu {

namespace {

// The control's window rectangle with its corners mapped into MainWindow's client area.
RECT clientRectOf(Control control) {
    RECT rect;
    GetWindowRect(controlWindow(control), &rect);
    POINT topLeft{rect.left, rect.top};
    ScreenToClient(mainWindow.window, &topLeft);
    // Only the top-left corner is mapped. Example: a 272 by 208 rectangle at screen (108, 150),
    // with the client origin at (100, 120), gives (8, 30, 280, 238).
    return RECT{topLeft.x, topLeft.y, topLeft.x + (rect.right - rect.left), topLeft.y + (rect.bottom - rect.top)};
}

RECT clientArea() {
    RECT rect{};
    GetClientRect(mainWindow.window, &rect);
    return rect;
}

}  // namespace

Text readControlText(Control box) {
    HWND window = controlWindow(box);
    const int length = GetWindowTextLengthA(window);
    // An empty box gives an empty text without a second call.
    if (length <= 0) return Text();
    Text text(static_cast<size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(window, text.data(), length + 1);
    // Trimmed to the bytes actually copied, which drops the byte kept for the terminator.
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}

void writeControlText(Control box, const Text& text) { SetWindowTextA(controlWindow(box), text.c_str()); }

int readControlBound(Control control, Bound which) {
    const RECT rect = clientRectOf(control);
    switch (which) {
    case Bound::Left: return rect.left;
    case Bound::Top: return rect.top;
    case Bound::Width: return rect.right - rect.left;
    case Bound::Height: return rect.bottom - rect.top;
    }
    return 0;
}

void writeControlBound(Control control, Bound which, int value) {
    value = ClampBound(which, value);
    HWND window = controlWindow(control);
    const RECT rect = clientRectOf(control);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    switch (which) {
    // Moving keeps the current width and height; a resize below uses SWP_NOMOVE, so the place
    // stays.
    case Bound::Left: MoveWindow(window, value, rect.top, width, height, TRUE); return;
    case Bound::Top: MoveWindow(window, rect.left, value, width, height, TRUE); return;
    case Bound::Width: width = value; break;
    case Bound::Height: height = value; break;
    }
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int clientWidth() {
    const RECT rect = clientArea();
    return rect.right - rect.left;
}

int clientHeight() {
    const RECT rect = clientArea();
    return rect.bottom - rect.top;
}

}  // namespace moxelu
