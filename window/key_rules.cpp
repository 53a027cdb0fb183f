#include "key_rules.h"

namespace moxelu {

KeyAction DecideKey(const KeyPress& key, FocusKind focus) {
    // A multi-line, writable edit box claims Enter: it is a line break there.
    if (focus == FocusKind::EditBox && key.virtualKey == kVkReturn) return KeyAction::PassOn;
    const bool plain = !key.shift && !key.ctrl && !key.alt;
    // Esc closes the window; with Shift, Ctrl or Alt it does nothing here.
    if (key.virtualKey == kVkEscape) return plain ? KeyAction::Close : KeyAction::PassOn;
    // Tab and Shift+Tab move the focus and never reach a box as a character.
    if (key.virtualKey == kVkTab && !key.ctrl && !key.alt)
        return key.shift ? KeyAction::FocusPrevious : KeyAction::FocusNext;
    // Enter on a button (there is no default button) and every other key go on unchanged.
    return KeyAction::PassOn;
}

int NextTabStop(int current, bool forward, const bool (&takesPart)[kControlCount]) {
    const int step = forward ? 1 : kControlCount - 1;
    int index = current >= 0 ? current : (forward ? kControlCount - 1 : 0);
    for (int tried = 0; tried < kControlCount; ++tried) {
        index = (index + step) % kControlCount;
        if (takesPart[index]) return index;
    }
    return -1;
}

}  // namespace moxelu
