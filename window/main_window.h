// MainWindow: the program's one window, its five controls and what they own.
// Program-wide, like the tables; empty while no window exists.
#pragma once

#include <windows.h>

#include <array>

#include "controls.h"
#include "gdi_object.h"

namespace moxelu {

struct MainWindowState {
    HWND window = nullptr;
    std::array<HWND, kControlCount> controls{};
    // Each edit box's font and white brush (unused for buttons); deleted with the window.
    std::array<OwnedFont, kControlCount> fonts;
    std::array<OwnedBrush, kControlCount> brushes;
    OwnedIcon bigIcon;
    OwnedIcon smallIcon;
};

extern MainWindowState mainWindow;

HWND controlWindow(Control control);
// The control that `window` is, if it is one of the five.
bool findControl(HWND window, Control* control);

// Registers "WTWindow", creates MainWindow hidden at its centred place with
// its icons and font, then its five controls hidden. False if the window or a control could not be created.
bool CreateMainWindow();
// Shows the five controls inside the still hidden window, before the window itself is shown.
void ShowControls();
// Releases what the window and its edit boxes own; called on its WM_NCDESTROY.
void ForgetMainWindow();

// The window procedure of "WTWindow" (window_procedure.cpp).
LRESULT CALLBACK MainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace moxelu
