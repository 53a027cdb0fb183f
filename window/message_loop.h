// The program's message loop with its idle periods: every message goes
// through the keyboard step and, unless that consumes it, TranslateMessage
// and DispatchMessageA; whenever the queue has run empty within an idle
// period, MainWindow's idle event fires, once per period.
#pragma once

#include <windows.h>

#include <cstdint>

#include "idle_rule.h"

namespace moxelu {

class MessageLoop {
public:
    // The loop starts: the first idle period begins.
    MessageLoop();

    // GetMessageA until WM_QUIT; returns its wParam.
    int Run();

    // The same loop bounded in time, for the tests: waits for messages
    // instead of blocking in GetMessageA and returns after `milliseconds`
    // (true), or when it takes WM_QUIT (false; the WM_QUIT is posted again).
    bool RunFor(uint32_t milliseconds);

private:
    void beginIdlePeriod();
    void idleWhileQueueEmpty();
    void take(const MSG& msg);

    IdleRule rule_;
    bool idleDue_ = false;
    uint32_t periodStart_ = 0;
};

}  // namespace moxelu
