// The five controls of MainWindow by their form names, in creation order,
// which is also the tab order. Plain data: no platform header.
#pragma once

namespace moxelu {

enum class Control { Box1, Button1, Box2, Button2, Button3 };  // 编辑框1, 按钮1, 编辑框2, 按钮2, 按钮3

inline constexpr int kControlCount = 5;

inline constexpr Control kTabOrder[kControlCount] = {
    Control::Box1, Control::Button1, Control::Box2, Control::Button2, Control::Button3};

inline constexpr int indexOf(Control control) { return static_cast<int>(control); }

inline constexpr bool isEditBox(Control control) { return control == Control::Box1 || control == Control::Box2; }

// The four values that readControlBound and writeControlBound take.
enum class Bound { Left, Top, Width, Height };

}  // namespace moxelu
