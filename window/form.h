// MainWindow and its five controls as they are at creation:
// classes, styles, places, sizes, captions and identifiers. Texts are code
// page 936 bytes written as escapes, so the source file's encoding cannot
// change them.
#pragma once

#include <windows.h>

#include "controls.h"
#include "version.h"

namespace moxelu {

inline constexpr char kWindowClass[] = "WTWindow";
inline constexpr char kWindowTitle[] = "Moxeluv" MOXELU_VERSION_SHORT " - By Orvin";
inline constexpr int kWindowWidth = 680;   // outer size, frame and caption included
inline constexpr int kWindowHeight = 257;
inline constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
inline constexpr UINT kWindowClassStyle = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
inline constexpr int kIconGroupId = 1;

inline constexpr DWORD kEditBoxStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | ES_LEFT |
                                       ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN;
inline constexpr DWORD kEditBoxExStyle = WS_EX_CLIENTEDGE;
inline constexpr DWORD kButtonStyle =
    WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | BS_MULTILINE;

// The edit boxes' font: 16-pixel characters of 微软雅黑 (Microsoft YaHei).
inline constexpr LONG kEditFontHeight = -16;
inline constexpr char kEditFontFace[] = "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA";  // 微软雅黑
inline constexpr COLORREF kEditTextColor = RGB(0, 0, 0);
inline constexpr COLORREF kEditBackColor = RGB(255, 255, 255);

struct ControlForm {
    Control control;
    const char* className;
    int left, top, width, height;
    const char* caption;  // null for 编辑框1, which starts with the kana chart
    int id;
};

// In creation order: 编辑框1, 按钮1, 编辑框2, 按钮2, 按钮3.
inline constexpr ControlForm kControlForms[kControlCount] = {
    {Control::Box1, "EDIT", 8, 8, 272, 208, nullptr, 100},
    {Control::Button1, "BUTTON", 288, 8, 96, 32, "\xC2\xDE\xC2\xED\xD2\xF4==>", 110},  // 罗马音==>
    {Control::Box2, "EDIT", 392, 8, 272, 208, "", 120},
    {Control::Button2, "BUTTON", 288, 48, 96, 32, "\xBA\xBA\xD7\xD6\xD0\xB3\xD2\xF4==>", 130},  // 汉字谐音==>
    {Control::Button3, "BUTTON", 288, 184, 96, 32,
     "<==\xC8\xA5\xBA\xBA\xD7\xD6,\xC0\xA8\xBA\xC5", 140},  // <==去汉字,括号 (ASCII comma)
};

}  // namespace moxelu
