// The program's one failure path: a message box, then exit code -1.
#pragma once

namespace moxelu {

// An error message box (no owner, MB_OK | MB_ICONHAND); once it is closed
// the process ends at once with exit code -1, without releasing the tables.
[[noreturn]] void FailToCreateWindow();

}  // namespace moxelu
