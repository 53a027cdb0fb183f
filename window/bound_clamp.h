// The clamp that writeControlBound applies before it moves a control.
#pragma once

#include "controls.h"

namespace moxelu {

// 32627, not 32767: the window has always kept a control's place and size
// this far inside the 16-bit coordinate range, and a layout of a huge or
// far-moved window depends on the exact value.
inline constexpr int kBoundLimit = 32627;

// Left and top to -32627 ... 32627; width and height to 0 ... 32627.
int ClampBound(Bound which, int value);

}  // namespace moxelu
