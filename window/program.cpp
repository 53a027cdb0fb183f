#include "program.h"

#include <windows.h>

#include "code_page_notice.h"
#include "events.h"
#include "fatal.h"
#include "kana_tables.h"
#include "main_window.h"
#include "message_loop.h"

namespace moxelu {

namespace {

bool loopEntered = false;

// The tables are released exactly once, at the orderly end and in the ending
// state. The failure path leaves through ExitProcess and skips it.
class TablesRelease {
public:
    TablesRelease() = default;
    TablesRelease(const TablesRelease&) = delete;
    TablesRelease& operator=(const TablesRelease&) = delete;
    ~TablesRelease() {
        EnterProgramPhase(ProgramPhase::Ending);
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
    EnterProgramPhase(ProgramPhase::Creating);
    loopEntered = false;
    if (!CreateMainWindow()) FailToCreateWindow();  // the window and its five controls, all hidden
    ShowControls();
    // What creating the window queued is handled before the created event,
    // so that the handlers find a window at rest.
    dispatchWaitingMessages();
    EnterProgramPhase(ProgramPhase::Running);
    FireEvent(Event::Created);
    // A handler may have closed the window: each later step checks it is still there.
    if (mainWindowExists()) FireEvent(Event::SizeChanged);  // the first layout
    if (mainWindowExists()) ShowWindow(mainWindow.window, SW_SHOW);
    return mainWindowExists();
}

void MessageLoopEntered() { loopEntered = true; }

void MainWindowDestroyed() {
    if (loopEntered) PostQuitMessage(0);
}

int StartProgram() {
    EnterProgramPhase(ProgramPhase::Starting);
    // Before anything is shown: on a system that cannot show the window's
    // texts, say why and how to fix it, then go on as anywhere else.
    ShowCodePageNoticeIfNeeded();
    // The tables are program-wide and exist, empty, from the process start
    // (kana_tables.h); this only releases them when the program ends.
    TablesRelease release;
    int exitCode = 0;
    if (CreateAndShowMainWindow()) {
        MessageLoop loop;
        exitCode = loop.Run();
    }
    return exitCode;  // the tables are released on the way out
}

}  // namespace moxelu
