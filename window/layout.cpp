#include "layout.h"

#include "control_access.h"
#include "layout_rules.h"

namespace moxelu {

// The layout's steps in their order: step 6 reads the width of 编辑框2
// before step 8 changes it, so after a width change 编辑框2 settles at the next run.
void LayOutControls() {
    int W = clientWidth();                                                             // 1
    const int b = readControlBound(Control::Button1, Bound::Width);                    // 2
    const int colW = EditBoxWidth(W, b);                                               // 3
    writeControlBound(Control::Box1, Bound::Left, static_cast<int>(kMargin));          // 4
    W = clientWidth();                                                                 // 5
    const int e = readControlBound(Control::Box2, Bound::Width);
    writeControlBound(Control::Box2, Bound::Left, RightBoxLeft(W, e));                 // 6
    int H = clientHeight();                                                            // 7
    const int h = readControlBound(Control::Button3, Bound::Height);
    writeControlBound(Control::Button3, Bound::Top, BottomButtonTop(H, h));
    writeControlBound(Control::Box1, Bound::Width, colW);                              // 8
    writeControlBound(Control::Box2, Bound::Width, colW);
    H = clientHeight();                                                                // 9
    const int boxHeight = EditBoxHeight(H);
    writeControlBound(Control::Box1, Bound::Height, boxHeight);
    writeControlBound(Control::Box2, Bound::Height, boxHeight);
    const int x = ButtonColumnLeft(colW);                                              // 10
    writeControlBound(Control::Button1, Bound::Left, x);
    writeControlBound(Control::Button2, Bound::Left, x);
    writeControlBound(Control::Button3, Bound::Left, x);
}

}  // namespace moxelu
