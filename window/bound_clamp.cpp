/*
 * Clamps a bound to plus or minus kBoundLimit; only left and top may be negative.
 */
#include "bound_clamp.h"

#include <algorithm>

namespace moxelu {

int ClampBound(Bound which, int value) {
    const bool isPlace = which == Bound::Left || which == Bound::Top;
    const int low = isPlace ? -kBoundLimit : 0;
    return std::clamp(value, low, kBoundLimit);
}

}  // namespace moxelu
