/*
 * Computes LayOutControls' positions and sizes in double, then truncates each toward zero.
 */
#include "layout_rules.h"

namespace moxelu {

namespace {
// Conversion to int truncates toward zero, as the layout requires.
int truncated(double value) { return static_cast<int>(value); }
}  // namespace

// Example: W 400 and b 75 give (400 − 75) / 2 − 16 = 146.5, which truncates to 146. A negative
// −3.5 becomes −3.
int EditBoxWidth(int clientWidth, int button1Width) {
    return truncated((double{1} * clientWidth - button1Width) / kDivisor - kEditBoxInset);
}

int RightBoxLeft(int clientWidth, int box2Width) { return truncated(double{1} * clientWidth - box2Width - kMargin); }

int BottomButtonTop(int clientHeight, int button3Height) {
    return truncated(double{1} * clientHeight - kMargin - button3Height);
}

int EditBoxHeight(int clientHeight) { return truncated(clientHeight - kEditBoxInset); }

int ButtonColumnLeft(int editBoxWidth) { return truncated(editBoxWidth + kEditBoxInset); }

}  // namespace moxelu
