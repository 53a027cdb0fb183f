/*
 * Starts a program from the test executable's folder as a child process and finds its windows. The
 * constructor fills info_; started() checks it, and a failed start leaves it zeroed. The
 * destructor terminates a child that is still running and closes both handles. WaitForWindow polls
 * the top-level windows until the child's visible window of a class appears, FocusOr reads the
 * child's focused window, and WaitForExit reads its exit code.
 */
#include "child_process.h"

namespace moxelu::testing_support {

// Keeps the module path up to and including its last slash or backslash; with neither,
// find_last_of gives npos, npos + 1 wraps to 0, and the result is empty.
std::string BuildFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

ChildProcess::ChildProcess(const std::string& exeName) {
    std::string path = BuildFolder() + exeName;
    // The path is quoted so that a folder with spaces stays one argument; commandLine.data() gives
    // CreateProcessA the writable buffer it needs.
    std::string commandLine = "\"" + path + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // On failure info_ is reset, so started() is false and the destructor does nothing.
    if (!CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info_))
        info_ = PROCESS_INFORMATION{};
}

ChildProcess::~ChildProcess() {
    if (!info_.hProcess) return;
    // A zero timeout only polls: a child that has already ended is not terminated.
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
        // Exit code 99 marks a child ended by the test; the wait of up to 5 s lets it finish
        // before its handles are closed.
        TerminateProcess(info_.hProcess, 99);
        WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

namespace {
struct WindowSearch {
    DWORD processId;
    const char* className;
    HWND found;
};

// Returning FALSE stops EnumWindows at the first match; TRUE moves on to the next window.
BOOL CALLBACK MatchWindow(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<WindowSearch*>(lParam);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    char className[64] = {};
    // Class names longer than 63 characters are cut short here and then do not match.
    GetClassNameA(window, className, sizeof className);
    if (processId == search->processId && lstrcmpA(className, search->className) == 0 && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}
}  // namespace

HWND ChildProcess::WaitForWindow(const char* className, DWORD timeout) {
    const DWORD start = GetTickCount();
    // Unsigned subtraction keeps the elapsed time right even when GetTickCount wraps.
    while (GetTickCount() - start < timeout) {
        WindowSearch search{info_.dwProcessId, className, nullptr};
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            // Waits up to 5 s for the child to be idle for input before the window is handed back.
            WaitForInputIdle(info_.hProcess, 5000);
            return search.found;
        }
        // The 100 ms wait between searches is on the process handle, so a child that exits ends
        // the search at once with nullptr.
        if (WaitForSingleObject(info_.hProcess, 100) == WAIT_OBJECT_0) return nullptr;
    }
    return nullptr;
}

HWND ChildProcess::FocusOr(HWND fallback) const {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    // Queries the GUI state of the child's main thread, the one CreateProcessA reported.
    if (GetGUIThreadInfo(info_.dwThreadId, &thread) && thread.hwndFocus) return thread.hwndFocus;
    return fallback;
}

DWORD ChildProcess::WaitForExit(DWORD timeout) {
    // On timeout STILL_ACTIVE is returned without reading the exit code.
    if (WaitForSingleObject(info_.hProcess, timeout) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

}  // namespace moxelu::testing_support
