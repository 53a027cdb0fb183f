#include "layout.h"

#include "control_access.h"
#include "layout_rules.h"

namespace moxelu {

// The order matters and is kept: 编辑框2's left is computed from its width
// before that width changes, so after a width change 编辑框2 settles at its
// place only at the next layout. The client size is read again after each
// move, as a move may change it.
void LayOutControls() {
    int W = clientWidth();
    const int b = readControlBound(Control::Button1, Bound::Width);
    const int colW = EditBoxWidth(W, b);
    writeControlBound(Control::Box1, Bound::Left, static_cast<int>(kMargin));
    W = clientWidth();
    const int e = readControlBound(Control::Box2, Bound::Width);
    writeControlBound(Control::Box2, Bound::Left, RightBoxLeft(W, e));
    int H = clientHeight();
    const int h = readControlBound(Control::Button3, Bound::Height);
    writeControlBound(Control::Button3, Bound::Top, BottomButtonTop(H, h));
    writeControlBound(Control::Box1, Bound::Width, colW);
    writeControlBound(Control::Box2, Bound::Width, colW);
    H = clientHeight();
    const int boxHeight = EditBoxHeight(H);
    writeControlBound(Control::Box1, Bound::Height, boxHeight);
    writeControlBound(Control::Box2, Bound::Height, boxHeight);
    const int x = ButtonColumnLeft(colW);
    writeControlBound(Control::Button1, Bound::Left, x);
    writeControlBound(Control::Button2, Bound::Left, x);
    writeControlBound(Control::Button3, Bound::Left, x);
}

}  // namespace moxelu
