// The program's top level: start-up, window creation with its
// events, and shutdown.
#pragma once

namespace moxelu {

// Runs the whole program and returns the process exit code: the WM_QUIT's
// wParam, 0. A failure to create the window never returns (exit code -1).
int StartProgram();

// Window creation, steps 1-8: creating state, MainWindow and its controls,
// the waiting messages dispatched, running state, the created and the first
// size-changed event, then the window shown. Returns whether it still exists.
bool CreateAndShowMainWindow();

// MainWindow's WM_NCDESTROY: posts WM_QUIT(0), if the message loop has been entered.
void MainWindowDestroyed();
// Marks the message loop as entered (message_loop.cpp).
void MessageLoopEntered();

}  // namespace moxelu
