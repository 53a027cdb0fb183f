/*
 * Shows an error box with the window's title and then, once it is closed, ends the process at once
 * with exit code -1.
 */
#include "fatal.h"

#include <windows.h>

#include "form.h"

namespace moxelu {

namespace {
constexpr char kCannotCreateWindow[] = "\xCE\xDE\xB7\xA8\xB4\xB4\xBD\xA8\xB4\xB0\xBF\xDA\xA1\xA3";  // 无法创建窗口。
constexpr UINT kFailureExitCode = static_cast<UINT>(-1);
}  // namespace

void FailToCreateWindow() {
    MessageBoxA(nullptr, kCannotCreateWindow, kWindowTitle, MB_OK | MB_ICONHAND);
    ExitProcess(kFailureExitCode);
}

}  // namespace moxelu
