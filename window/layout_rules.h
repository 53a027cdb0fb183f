// The arithmetic of LayOutControls, one function per computed
// value, in double precision and truncated toward zero. LayOutControls
// (layout.cpp) reads the controls and calls these in its fixed order.
#pragma once

namespace moxelu {

inline constexpr double kMargin = 8;
inline constexpr double kEditBoxInset = 16;  // twice the margin
inline constexpr double kDivisor = 2;

// colW, the width of each edit box, from the client width W and the width b of 按钮1.
int EditBoxWidth(int clientWidth, int button1Width);
// The left of 编辑框2 from W and its current width e.
int RightBoxLeft(int clientWidth, int box2Width);
// The top of 按钮3 from the client height H and its height h.
int BottomButtonTop(int clientHeight, int button3Height);
// The height of both edit boxes.
int EditBoxHeight(int clientHeight);
// The left of the three buttons.
int ButtonColumnLeft(int editBoxWidth);

}  // namespace moxelu
