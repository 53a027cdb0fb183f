// MainWindow's WM_PAINT: the invalid part of the client area in the
// button-face colour; the controls paint themselves.
#pragma once

#include <windows.h>

namespace moxelu {

void PaintMainWindow(HWND window);

}  // namespace moxelu
