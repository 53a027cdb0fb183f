// Moxelu.exe: a thin entry point over the program's top level.
#include <windows.h>

#include "program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return moxelu::StartProgram(); }
