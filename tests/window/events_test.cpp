// The order of events at start-up and shutdown, the program phases,
// and one idle event per idle period of the message loop.
#include <gtest/gtest.h>

#include "events.h"
#include "kana_tables.h"
#include "main_window.h"
#include "program.h"
#include "program_fixture.h"

namespace moxelu::testing_support {
namespace {

using Log = std::vector<std::string>;

std::string Joined(const Log& log) {
    std::string out;
    for (const std::string& name : log) out += name + " ";
    return out;
}

using EventOrder = ProgramWindowTest;

// The created event comes first, before any layout and while the window is
// hidden; the first layout follows it directly, then any WM_SIZE that showing
// the window brings (Wine sends one), then the first idle period's layout.
TEST_F(EventOrder, StartUpFiresCreatedThenSizeChangedThenIdle) {
    SCOPED_TRACE(Joined(programLog));
    ASSERT_GE(programLog.size(), 3u);
    EXPECT_EQ(programLog[0], "HandleCreated");
    EXPECT_EQ(programLog[1], "HandleSizeChanged");
    size_t i = 2;
    while (i < programLog.size() && programLog[i] == "HandleSizeChanged") ++i;
    ASSERT_LT(i, programLog.size());
    EXPECT_EQ(programLog[i], "HandleIdle");
    EXPECT_EQ(CountInLog("HandleCreated"), 1);
    EXPECT_FALSE(createdSnapshot.windowVisible);
    EXPECT_EQ(CurrentProgramPhase(), ProgramPhase::Running);
    // Filled by the created event, before the window was shown.
    EXPECT_FALSE(kanaTables.hiraSingles.empty());
}

TEST_F(EventOrder, AnIdlePeriodWithNoUserActionHasNoFurtherIdleEvent) {
    const size_t mark = programLog.size();
    Pump(1200);
    EXPECT_EQ(CountInLog("HandleIdle", mark), 0) << Joined(programLog);
}

TEST_F(EventOrder, EachQueuedMessageBeginsOnePeriodWithExactlyOneIdleEvent) {
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const size_t mark = programLog.size();
        PostMessageA(Main(), WM_NULL, 0, 0);
        ASSERT_TRUE(PumpUntilIdle(mark));
        Pump(300);
        EXPECT_EQ(CountInLog("HandleIdle", mark), 1);
        EXPECT_EQ(CountInLog("HandleSizeChanged", mark), 0);
    }
}

// Guards against a layout run on every caret blink or repaint.
TEST_F(EventOrder, CaretBlinksAndRepaintsBeginNoPeriod) {
    SetFocus(ControlWindow(Control::Box1));
    size_t mark = programLog.size();
    PostMessageA(Main(), WM_NULL, 0, 0);
    ASSERT_TRUE(PumpUntilIdle(mark));
    mark = programLog.size();
    Pump(1600);  // the caret blinks about every half second
    InvalidateRect(Main(), nullptr, TRUE);
    InvalidateRect(ControlWindow(Control::Box1), nullptr, TRUE);
    Pump(300);
    PostMessageA(ControlWindow(Control::Box1), 0x0118, 0, 0);  // WM_SYSTIMER
    Pump(300);
    EXPECT_EQ(CountInLog("HandleIdle", mark), 0) << Joined(programLog);
}

// Positions outside the window, so that the system sends no mouse move of its own.
TEST_F(EventOrder, AMouseMoveToANewPlaceBeginsAPeriodAndToTheSamePlaceNot) {
    const struct {
        const char* name;
        POINT cursor;
        int idleEvents;
    } rows[] = {
        {"first move", {2, 2}, 1},
        {"same place", {2, 2}, 0},
        {"same place again", {2, 2}, 0},
        {"new place", {3, 2}, 1},
        {"back to the first place", {2, 2}, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetCursorPos(row.cursor.x, row.cursor.y);
        Pump(100);
        const size_t mark = programLog.size();
        PostMessageA(Main(), WM_MOUSEMOVE, 0, 0);  // the MSG's pt is the cursor position at posting
        Pump(300);
        EXPECT_EQ(CountInLog("HandleIdle", mark), row.idleEvents) << Joined(programLog);
    }
}

TEST_F(EventOrder, EachButtonFiresItsClickHandler) {
    const size_t mark = programLog.size();
    Click(Control::Button1);
    Click(Control::Button2);
    Click(Control::Button3);
    const Log clicks(programLog.begin() + mark, programLog.end());
    const Log expected = {"HandleRomajiClick", "HandleHomophoneClick", "HandleStripClick"};
    Log onlyClicks;
    for (const std::string& name : clicks)
        if (name.find("Click") != std::string::npos) onlyClicks.push_back(name);
    EXPECT_EQ(onlyClicks, expected);
}

TEST_F(EventOrder, TheTextBoxesChangeNotificationsFireNothing) {
    const size_t mark = programLog.size();
    SetText(Control::Box1, "abc");
    SetText(Control::Box2, "def");
    SendMessageA(Main(), WM_COMMAND, MAKEWPARAM(100, EN_CHANGE), reinterpret_cast<LPARAM>(ControlWindow(Control::Box1)));
    EXPECT_EQ(programLog.size(), mark) << Joined(programLog);
}

// The whole program in this process: it must end on WM_CLOSE with exit code
// 0, releasing the tables exactly once, after the loop, with no handler after.
ProgramTrace closingTrace = nullptr;
void CloseAtFirstIdle(const char* name) {
    RecordProgramStep(name);
    if (std::string(name) == "HandleIdle" && CountInLog("HandleIdle") == 1)
        PostMessageA(mainWindow.window, WM_CLOSE, 0, 0);
}

void CALLBACK SafetyClose(HWND, UINT, UINT_PTR, DWORD) {
    if (mainWindow.window) DestroyWindow(mainWindow.window);
}

TEST(StartProgram, RunsUntilClosedThenReleasesTheTablesOnceAndReturnsZero) {
    programLog.clear();
    SetProgramTrace(CloseAtFirstIdle);
    const UINT_PTR safety = SetTimer(nullptr, 0, 15000, SafetyClose);
    const int exitCode = StartProgram();
    KillTimer(nullptr, safety);
    SetProgramTrace(nullptr);
    SCOPED_TRACE(Joined(programLog));
    EXPECT_EQ(exitCode, 0);
    ASSERT_GE(programLog.size(), 4u);
    EXPECT_EQ(programLog.front(), "HandleCreated");
    EXPECT_EQ(programLog.back(), "ReleaseTables");
    EXPECT_EQ(CountInLog("ReleaseTables"), 1);
    EXPECT_EQ(CountInLog("HandleCreated"), 1);
    EXPECT_EQ(CurrentProgramPhase(), ProgramPhase::Ending);
    EXPECT_TRUE(kanaTables.hiraSingles.empty());
    EXPECT_TRUE(kanaTables.homophonePairs.empty());
    EXPECT_EQ(mainWindow.window, nullptr);
    // In the ending state no handler runs.
    const size_t mark = programLog.size();
    SetProgramTrace(RecordProgramStep);
    FireEvent(Event::Idle);
    SetProgramTrace(nullptr);
    EXPECT_EQ(programLog.size(), mark);
}

}  // namespace
}  // namespace moxelu::testing_support
