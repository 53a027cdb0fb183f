/*
 * Decides which messages that the loop takes begin an idle period, remembering the last mouse move
 * that counted.
 */
#include "idle_rule.h"

namespace moxelu {

bool IdleRule::Begins(const LoopMessage& taken) {
    if (taken.message == kWmPaint || taken.message == kWmSysTimer) return false;
    if (taken.message == kWmMouseMove || taken.message == kWmNcMouseMove) {
        // A WM_MOUSEMOVE at the point of a remembered WM_NCMOUSEMOVE still counts, because the
        // kinds differ.
        const bool samePlace = haveMove_ && taken.message == lastMove_.message && taken.x == lastMove_.x &&
                               taken.y == lastMove_.y;
        if (samePlace) return false;
        haveMove_ = true;
        lastMove_ = taken;
    }
    return true;
}

}  // namespace moxelu
