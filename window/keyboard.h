// MainWindow's keyboard step in the message loop: applies the
// decision of key_rules.h to a WM_KEYDOWN or WM_SYSKEYDOWN.
#pragma once

#include <windows.h>

namespace moxelu {

// True when the key was consumed: it is then neither translated nor dispatched.
bool HandleKeyboard(const MSG& msg);

}  // namespace moxelu
