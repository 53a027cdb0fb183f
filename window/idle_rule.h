// "Does this message begin an idle period?" of the message loop. Every
// message that the loop takes begins one, except a repaint, the caret-blink
// timer, and a mouse move to the same place as the last mouse move that
// began a period.
#pragma once

namespace moxelu {

// Message numbers that the rule names (values of the Win32 headers;
// message_loop.cpp checks them against <windows.h>).
inline constexpr unsigned kWmPaint = 0x000F;
inline constexpr unsigned kWmNcMouseMove = 0x00A0;
inline constexpr unsigned kWmSysTimer = 0x0118;  // the system's caret-blink timer
inline constexpr unsigned kWmMouseMove = 0x0200;

struct LoopMessage {
    unsigned message;
    long x;  // the MSG's pt: the cursor position when the message was posted
    long y;
};

class IdleRule {
public:
    // True when `taken` begins a new idle period; remembers the mouse moves that do.
    bool Begins(const LoopMessage& taken);

private:
    bool haveMove_ = false;
    LoopMessage lastMove_{};
};

}  // namespace moxelu
