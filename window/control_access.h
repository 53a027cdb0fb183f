// The control access operations: the only way the handlers and
// LayOutControls read and write the controls. Places are in MainWindow's
// client coordinates; sizes are outer sizes, border included.
#pragma once

#include "controls.h"
#include "text.h"

namespace moxelu {

// The whole text of a box: GetWindowTextLengthA, then GetWindowTextA with that length plus one.
Text readControlText(Control box);
// Replaces the box's whole text (SetWindowTextA).
void writeControlText(Control box, const Text& text);
int readControlBound(Control control, Bound which);
// Clamps the value (ClampBound), then moves (left, top) or resizes (width, height) the control.
void writeControlBound(Control control, Bound which, int value);
int clientWidth();
int clientHeight();

}  // namespace moxelu
