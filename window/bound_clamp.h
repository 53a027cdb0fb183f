// The clamp that writeControlBound applies before it moves a control.
#pragma once

#include "controls.h"

namespace moxelu {

inline constexpr int kBoundLimit = 32627;  // 32627, not 32767, as the form's runtime used it

// Left and top to -32627 ... 32627; width and height to 0 ... 32627.
int ClampBound(Bound which, int value);

}  // namespace moxelu
