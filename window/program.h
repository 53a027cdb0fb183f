// The program's top level: start-up, window creation with its
// events, and shutdown.
#pragma once

namespace moxelu {

// Runs the whole program and returns the process exit code: the WM_QUIT's
// wParam, 0. On a system whose code page is not 936 it first shows the code
// page notice and goes on once it is closed. A failure to create the window
// never returns (exit code -1).
int StartProgram();

// Creates the window in order: the creating state, MainWindow and its
// controls, the waiting messages dispatched, the running state, the created
// and the first size-changed event, then the window shown. Returns whether
// it still exists (a handler may close it).
bool CreateAndShowMainWindow();

// MainWindow's WM_NCDESTROY: posts WM_QUIT(0), if the message loop has been entered.
void MainWindowDestroyed();
// Marks the message loop as entered (message_loop.cpp).
void MessageLoopEntered();

}  // namespace moxelu
