#include "program.h"

#include <windows.h>

#include "events.h"
#include "fatal.h"
#include "kana_tables.h"
#include "main_window.h"
#include "message_loop.h"

namespace moxelu {

namespace {

bool loopEntered = false;

// Start-up step 2: ReleaseTables runs exactly once at the orderly end, in the
// ending state. The failure path leaves through ExitProcess and skips it.
class TablesRelease {
public:
    TablesRelease() = default;
    TablesRelease(const TablesRelease&) = delete;
    TablesRelease& operator=(const TablesRelease&) = delete;
    ~TablesRelease() {
        EnterRunState(RunState::Ending);
        TraceProgramStep("ReleaseTables");
        ReleaseTables();
    }
};

void dispatchWaitingMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {  // not ours to take: leave it for the loop
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool mainWindowExists() { return mainWindow.window && IsWindow(mainWindow.window); }

}  // namespace

bool CreateAndShowMainWindow() {
    EnterRunState(RunState::Creating);                    // 1
    loopEntered = false;
    if (!CreateMainWindow()) FailToCreateWindow();        // 2, 3
    ShowControls();                                       // 4
    dispatchWaitingMessages();                            // 5
    EnterRunState(RunState::Running);
    FireEvent(Event::Created);                            // 6
    if (mainWindowExists()) FireEvent(Event::SizeChanged);  // 7
    if (mainWindowExists()) ShowWindow(mainWindow.window, SW_SHOW);  // 8
    return mainWindowExists();
}

void MessageLoopEntered() { loopEntered = true; }

void MainWindowDestroyed() {
    if (loopEntered) PostQuitMessage(0);
}

int StartProgram() {
    EnterRunState(RunState::Starting);
    // 1: the eight tables are program-wide and exist empty from the process start (kana_tables.h).
    TablesRelease release;     // 2
    int exitCode = 0;
    if (CreateAndShowMainWindow()) {  // 3, 4
        MessageLoop loop;
        exitCode = loop.Run();
    }
    return exitCode;           // 5; then shutdown step 4 in ~TablesRelease
}

}  // namespace moxelu
