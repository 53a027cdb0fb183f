// A fixture that starts the real MainWindow in this process, the way
// StartProgram does (CreateAndShowMainWindow, then the message loop), and
// pumps its messages through the program's own loop with a time bound.
// Helpers read what the window reports with plain Win32 calls, not with the
// program's control access operations, so that those are tested too.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls.h"
#include "message_loop.h"

namespace moxelu::testing_support {

// The handler calls (and "ReleaseTables") in the order the program made them.
extern std::vector<std::string> programLog;
void RecordProgramStep(const char* name);
int CountInLog(const std::string& name, size_t from = 0);

// Place and size of a window in MainWindow's client coordinates.
struct Place {
    int left, top, width, height;
    bool operator==(const Place&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Place& place);

// What the window was when the created event fired, before any layout.
struct CreatedSnapshot {
    bool taken = false;
    bool windowVisible = true;
    bool controlsExist = false;
    Place places[kControlCount]{};
    bool controlsVisible[kControlCount]{};
};
extern CreatedSnapshot createdSnapshot;
Place PlaceInMainWindow(HWND control);

std::string WindowTextBytes(HWND window);
// Key messages as the system would post them (scan code in lParam).
void PostKeyDown(HWND window, UINT virtualKey, bool system = false);
void PostKeyUp(HWND window, UINT virtualKey, bool system = false);
// The thread's own key state, as GetKeyState reads it in the keyboard step.
void SetModifierKeys(bool shift, bool ctrl, bool alt);

class ProgramWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the program's message loop for a bounded time; false if it took WM_QUIT.
    bool Pump(uint32_t milliseconds = 150);
    // Pumps until the log has `count` more "HandleIdle" entries than at `from`, within a time bound.
    bool PumpUntilIdle(size_t from, int count = 1, uint32_t timeout = 3000);

    HWND Main() const;
    HWND ControlWindow(Control control) const;
    Place PlaceOf(Control control) const;
    RECT Client() const;
    std::string Text(Control box) const;
    void SetText(Control box, const std::string& text) const;
    void Click(Control button) const;
    // Gives MainWindow a client area of the given size, computed from its current frame.
    void SetClientSize(int width, int height) const;
    // Checks the places that one run of LayOutControls gives for the current
    // client area, when 编辑框2 was box2WidthBefore wide before the run; a
    // settled layout is a run after which that width is the boxes' own.
    void ExpectLaidOut(int box2WidthBefore) const;
    void ExpectSettledLayout() const { ExpectLaidOut(PlaceOf(Control::Box1).width); }

    std::unique_ptr<MessageLoop> loop_;
};

}  // namespace moxelu::testing_support
