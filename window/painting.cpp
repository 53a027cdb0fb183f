/*
 * Fills the paint DC's clip box with the button-face colour, using a brush that is deleted once
 * the fill is done.
 */
#include "painting.h"

#include "gdi_object.h"

namespace moxelu {

void PaintMainWindow(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT clip;
    GetClipBox(dc, &clip);
    const OwnedBrush face(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));  // deleted after the fill
    FillRect(dc, &clip, face.get());
    EndPaint(window, &paint);
}

}  // namespace moxelu
