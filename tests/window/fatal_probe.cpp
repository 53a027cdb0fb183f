// Runs Moxelu's one failure path, as a failed window creation would, so that
// a test can check its message box and exit code.
#include <windows.h>

#include "fatal.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { moxelu::FailToCreateWindow(); }
