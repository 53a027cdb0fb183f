#include "message_loop.h"

#include "events.h"
#include "keyboard.h"
#include "program.h"

namespace moxelu {

static_assert(kWmPaint == WM_PAINT);
static_assert(kWmNcMouseMove == WM_NCMOUSEMOVE);
static_assert(kWmMouseMove == WM_MOUSEMOVE);

MessageLoop::MessageLoop() {
    MessageLoopEntered();
    beginIdlePeriod();
}

void MessageLoop::beginIdlePeriod() {
    idleDue_ = true;
    periodStart_ = GetTickCount();
}

// The idle event fires once the queue has run empty; a handler returning
// true would get another in the same period, and HandleIdle returns none (false).
void MessageLoop::idleWhileQueueEmpty() {
    MSG waiting;
    while (idleDue_ && !PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE))
        idleDue_ = FireEvent(Event::Idle, GetTickCount() - periodStart_);
}

void MessageLoop::take(const MSG& msg) {
    if (rule_.Begins(LoopMessage{msg.message, msg.pt.x, msg.pt.y})) beginIdlePeriod();
    if (HandleKeyboard(msg)) return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

int MessageLoop::Run() {
    for (;;) {
        idleWhileQueueEmpty();
        MSG msg;
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(msg.wParam);
        if (got == -1) return 0;  // only for an invalid window filter, which this loop never passes
        take(msg);
    }
}

bool MessageLoop::RunFor(uint32_t milliseconds) {
    const uint32_t start = GetTickCount();
    for (;;) {
        idleWhileQueueEmpty();
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return false;
            }
            take(msg);
            continue;
        }
        const uint32_t spent = GetTickCount() - start;
        if (spent >= milliseconds) return true;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - spent, QS_ALLINPUT);
    }
}

}  // namespace moxelu
