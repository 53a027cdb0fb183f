// The window procedure of MainWindow: it only switches on the message and
// calls the named step for it; everything else goes to DefWindowProcA.
#include <windows.h>

#include "events.h"
#include "form.h"
#include "main_window.h"
#include "painting.h"
#include "program.h"

namespace moxelu {

namespace {

// WM_COMMAND with BN_CLICKED from one of the three buttons fires its clicked event.
void onCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) != BN_CLICKED) return;
    Control control;
    if (!findControl(reinterpret_cast<HWND>(lParam), &control)) return;
    switch (control) {
    case Control::Button1: FireEvent(Event::RomajiClick); break;
    case Control::Button2: FireEvent(Event::HomophoneClick); break;
    case Control::Button3: FireEvent(Event::StripClick); break;
    default: break;
    }
}

// An edit box's colour query: black on its own white brush.
LRESULT onEditColour(HDC dc, HWND box, HWND window, WPARAM wParam, LPARAM lParam) {
    Control control;
    if (!findControl(box, &control) || !isEditBox(control) || !mainWindow.brushes[indexOf(control)])
        return DefWindowProcA(window, WM_CTLCOLOREDIT, wParam, lParam);
    SetTextColor(dc, kEditTextColor);
    SetBkColor(dc, kEditBackColor);
    return reinterpret_cast<LRESULT>(mainWindow.brushes[indexOf(control)].get());
}

}  // namespace

LRESULT CALLBACK MainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE: {
        const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
        FireEvent(Event::SizeChanged);
        return result;
    }
    case WM_COMMAND: onCommand(wParam, lParam); return 0;
    case WM_CTLCOLOREDIT:
        return onEditColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), window, wParam, lParam);
    case WM_PAINT: PaintMainWindow(window); return 0;
    case WM_NCDESTROY: {
        const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
        if (window == mainWindow.window) {
            ForgetMainWindow();
            MainWindowDestroyed();
        }
        return result;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace moxelu
