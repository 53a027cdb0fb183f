// Starting a built program of this project as a child process and finding its windows.
#pragma once

#include <windows.h>

#include <string>

namespace moxelu::testing_support {

// The folder of this test executable, where the build puts Moxelu.exe and the probes.
std::string BuildFolder();

class ChildProcess {
public:
    explicit ChildProcess(const std::string& exeName);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return info_.hProcess != nullptr; }
    // A visible top-level window of the child with this class, waited for up to `timeout` ms.
    HWND WaitForWindow(const char* className, DWORD timeout = 30000);
    // The window that has the keyboard focus in the child's thread, or `fallback`.
    HWND FocusOr(HWND fallback) const;
    // The exit code, or STILL_ACTIVE if it has not ended within `timeout` ms.
    DWORD WaitForExit(DWORD timeout = 15000);

private:
    PROCESS_INFORMATION info_{};
};

}  // namespace moxelu::testing_support
