// The keyboard decision of MainWindow: what a key press addressed
// to the window or one of its controls does, before it is translated and
// dispatched. Plain data in, plain decision out; keyboard.cpp applies it.
#pragma once

#include "controls.h"

namespace moxelu {

// Virtual-key codes that the rules name.
inline constexpr unsigned kVkTab = 0x09;
inline constexpr unsigned kVkReturn = 0x0D;
inline constexpr unsigned kVkEscape = 0x1B;

struct KeyPress {
    unsigned virtualKey;
    bool shift;
    bool ctrl;
    bool alt;
};

// What holds the focus: an edit box, a button, or anything else (MainWindow itself, nothing).
enum class FocusKind { EditBox, Button, Other };

enum class KeyAction {
    PassOn,         // not consumed: translated and dispatched as usual
    Close,          // WM_CLOSE to MainWindow; consumed
    FocusNext,      // Tab; consumed
    FocusPrevious,  // Shift+Tab; consumed
};

KeyAction DecideKey(const KeyPress& key, FocusKind focus);

// The control that Tab (forward) or Shift+Tab reaches from `current` (-1: no
// control has the focus) among the tab order's controls for which
// takesPart[i] is true, with wrap-around; -1 when none takes part.
int NextTabStop(int current, bool forward, const bool (&takesPart)[kControlCount]);

}  // namespace moxelu
