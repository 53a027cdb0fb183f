// MainWindow and its controls as created — classes, styles,
// places, sizes, texts as bytes, fonts, colours, icons.
#include <gtest/gtest.h>

#include "form.h"
#include "hex.h"
#include "kana_chart.h"
#include "main_window.h"
#include "program_fixture.h"

namespace moxelu::testing_support {
namespace {

using MainWindowForm = ProgramWindowTest;

constexpr char kYaHei[] = "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA";  // 微软雅黑

// Names longer than 63 characters are cut short; the names checked here are shorter.
std::string ClassNameOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

TEST_F(MainWindowForm, WindowHasItsTitleClassAndStyles) {
    // Compared as hex, so a byte difference shows in the failure message whatever the terminal's
    // code page.
    EXPECT_EQ(hex(WindowTextBytes(Main())), hex("Moxeluv" MOXELU_VERSION_SHORT " - By Orvin"));
    EXPECT_EQ(ClassNameOf(Main()), "WTWindow");
    const DWORD style = GetWindowLongA(Main(), GWL_STYLE);
    // The system adds WS_CLIPSIBLINGS to every top-level window; WS_VISIBLE since it was shown.
    EXPECT_EQ(style & ~(WS_VISIBLE | WS_CLIPSIBLINGS), DWORD{WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN});
    // Checks that the window starts neither minimised nor maximised.
    EXPECT_FALSE(style & (WS_MINIMIZE | WS_MAXIMIZE));
    // WS_EX_WINDOWEDGE is the system's for a window with a thick frame.
    EXPECT_EQ(GetWindowLongA(Main(), GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE, 0);
    EXPECT_EQ(GetParent(Main()), nullptr);
    EXPECT_EQ(GetWindow(Main(), GW_OWNER), nullptr);
    EXPECT_EQ(GetMenu(Main()), nullptr);
    EXPECT_FALSE(GetWindowLongA(Main(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(MainWindowForm, WindowClassRedrawsOnResizeTakesDoubleClicksAndHasNoBrushOrIcon) {
    WNDCLASSA windowClass{};
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "WTWindow", &windowClass));
    // CS_DBLCLKS lets double clicks through, and the NULL_BRUSH means the system paints no
    // background of its own.
    EXPECT_EQ(windowClass.style, UINT{CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS});
    EXPECT_EQ(windowClass.hbrBackground, GetStockObject(NULL_BRUSH));
    EXPECT_EQ(windowClass.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(windowClass.hIcon, nullptr);
}

TEST_F(MainWindowForm, WindowIsCentredOnThePrimaryScreenAt680By257) {
    RECT rect;
    GetWindowRect(Main(), &rect);
    // Centring uses integer division: on a 1920 × 1080 screen, left is (1920 − 680) / 2 = 620 and
    // top is (1080 − 257) / 2 = 411.
    EXPECT_EQ(rect.left, (GetSystemMetrics(SM_CXSCREEN) - 680) / 2);
    EXPECT_EQ(rect.top, (GetSystemMetrics(SM_CYSCREEN) - 257) / 2);
    EXPECT_EQ(rect.right - rect.left, 680);
    EXPECT_EQ(rect.bottom - rect.top, 257);
}

// The places of the form, as they stand when the created event fires and
// before the first layout moves them.
TEST_F(MainWindowForm, ControlsStartAtTheFormsPlacesHiddenWindowVisibleControls) {
    // The snapshot is taken in the created event, before the first layout moves the controls.
    ASSERT_TRUE(createdSnapshot.taken);
    EXPECT_FALSE(createdSnapshot.windowVisible);
    EXPECT_TRUE(createdSnapshot.controlsExist);
    for (const ControlForm& form : kControlForms) {
        SCOPED_TRACE(form.id);
        const int i = indexOf(form.control);
        // Each control's place must equal its form's row, found through indexOf.
        EXPECT_EQ(createdSnapshot.places[i], (Place{form.left, form.top, form.width, form.height}));
        EXPECT_TRUE(createdSnapshot.controlsVisible[i]);
    }
}

TEST_F(MainWindowForm, ControlsHaveTheirClassesIdsAndStyles) {
    const struct {
        Control control;
        const char* className;
        int id;
        DWORD style;
        DWORD exStyle;
    } rows[] = {
        {Control::Box1, "Edit", 100, kEditBoxStyle, WS_EX_CLIENTEDGE},
        {Control::Button1, "Button", 110, kButtonStyle, 0},
        {Control::Box2, "Edit", 120, kEditBoxStyle, WS_EX_CLIENTEDGE},
        {Control::Button2, "Button", 130, kButtonStyle, 0},
        {Control::Button3, "Button", 140, kButtonStyle, 0},
    };
    HWND previous = nullptr;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        HWND control = ControlWindow(row.control);
        EXPECT_EQ(GetParent(control), Main());
        EXPECT_EQ(GetDlgCtrlID(control), row.id);
        EXPECT_EQ(GetDlgItem(Main(), row.id), control);
        EXPECT_STRCASEEQ(ClassNameOf(control).c_str(), row.className);
        // The style must equal the form's style plus WS_VISIBLE exactly, with no other bit set.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE)), row.style | WS_VISIBLE);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(control, GWL_EXSTYLE)), row.exStyle);
        EXPECT_TRUE(IsWindowEnabled(control));
        // Creation order, which the z-order keeps: 编辑框1, 按钮1, 编辑框2, 按钮2, 按钮3.
        EXPECT_EQ(GetWindow(control, GW_HWNDPREV), previous);
        previous = control;
    }
}

TEST_F(MainWindowForm, TextsAreTheFormsBytes) {
    EXPECT_EQ(hex(Text(Control::Box1)), hex(kKanaChart));
    // 122 bytes is the length of kKanaChart in the ANSI code page.
    EXPECT_EQ(Text(Control::Box1).size(), 122u);
    EXPECT_EQ(hex(Text(Control::Box2)), hex(""));
    EXPECT_EQ(hex(Text(Control::Button1)), hex("\xC2\xDE\xC2\xED\xD2\xF4==>"));            // 罗马音==>
    EXPECT_EQ(hex(Text(Control::Button2)), hex("\xBA\xBA\xD7\xD6\xD0\xB3\xD2\xF4==>"));   // 汉字谐音==>
    EXPECT_EQ(hex(Text(Control::Button3)), hex("<==\xC8\xA5\xBA\xBA\xD7\xD6,\xC0\xA8\xBA\xC5"));  // <==去汉字,括号
}

TEST_F(MainWindowForm, EditBoxesHaveTheirOwnYaHeiFontAndLimit) {
    HFONT fonts[2];
    int n = 0;
    for (Control box : {Control::Box1, Control::Box2}) {
        SCOPED_TRACE(indexOf(box));
        HFONT font = reinterpret_cast<HFONT>(SendMessageA(ControlWindow(box), WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        EXPECT_NE(font, GetStockObject(DEFAULT_GUI_FONT));
        LOGFONTA logFont{};
        ASSERT_EQ(GetObjectA(font, sizeof logFont, &logFont), int{sizeof logFont});
        // A negative height selects the font by character height, here 16 pixels.
        EXPECT_EQ(logFont.lfHeight, -16);
        EXPECT_EQ(logFont.lfWidth, 0);
        EXPECT_EQ(logFont.lfEscapement, 0);
        EXPECT_EQ(logFont.lfOrientation, 0);
        EXPECT_EQ(logFont.lfWeight, 400);
        EXPECT_FALSE(logFont.lfItalic || logFont.lfUnderline || logFont.lfStrikeOut);
        EXPECT_EQ(logFont.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(logFont.lfOutPrecision, OUT_DEFAULT_PRECIS);
        EXPECT_EQ(logFont.lfClipPrecision, CLIP_DEFAULT_PRECIS);
        EXPECT_EQ(logFont.lfQuality, PROOF_QUALITY);
        EXPECT_EQ(logFont.lfPitchAndFamily, DEFAULT_PITCH | FF_DONTCARE);
        EXPECT_EQ(hex(logFont.lfFaceName), hex(kYaHei));
        // EM_LIMITTEXT 0: the largest text the control allows, well above 32 767.
        EXPECT_GT(static_cast<DWORD>(SendMessageA(ControlWindow(box), EM_GETLIMITTEXT, 0, 0)), 32767u);
        fonts[n++] = font;
    }
    // Each box must get its own font object, not a shared one.
    EXPECT_NE(fonts[0], fonts[1]);  // one font object per box
}

TEST_F(MainWindowForm, ButtonsUseTheStockGuiFont) {
    for (Control button : {Control::Button1, Control::Button2, Control::Button3}) {
        SCOPED_TRACE(indexOf(button));
        EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(ControlWindow(button), WM_GETFONT, 0, 0)),
                  GetStockObject(DEFAULT_GUI_FONT));
    }
}

TEST_F(MainWindowForm, EditBoxesStartWithTheCaretAtTheStart) {
    for (Control box : {Control::Box1, Control::Box2}) {
        // Both start at 1, so a message that wrote nothing would fail the check.
        DWORD start = 1, end = 1;
        SendMessageA(ControlWindow(box), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, 0u);
        EXPECT_EQ(SendMessageA(ControlWindow(box), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    }
}

// Guards against grey or system-coloured boxes: black on each box's own white brush.
TEST_F(MainWindowForm, EditBoxesAnswerTheirColourQueryBlackOnWhite) {
    // A memory DC stands in for a box's DC; the odd colours set below show whether the handler
    // overwrote them.
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brushes[2];
    int n = 0;
    for (Control box : {Control::Box1, Control::Box2}) {
        SCOPED_TRACE(indexOf(box));
        SetTextColor(dc, RGB(1, 2, 3));
        SetBkColor(dc, RGB(4, 5, 6));
        // The query is sent straight to the main window with the box as lParam, as the box itself
        // would send it.
        HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageA(Main(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                                             reinterpret_cast<LPARAM>(ControlWindow(box))));
        ASSERT_NE(brush, nullptr);
        LOGBRUSH logBrush{};
        ASSERT_NE(GetObjectA(brush, sizeof logBrush, &logBrush), 0);
        EXPECT_EQ(logBrush.lbStyle, UINT{BS_SOLID});
        EXPECT_EQ(logBrush.lbColor, RGB(255, 255, 255));
        EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
        EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
        brushes[n++] = brush;
    }
    // Each box must get its own brush.
    EXPECT_NE(brushes[0], brushes[1]);  // each box owns its brush
    DeleteDC(dc);
}

TEST_F(MainWindowForm, WindowCarriesTheProgramsIconsAt32And16) {
    const struct {
        WPARAM which;
        int size;
    } rows[] = {{ICON_BIG, 32}, {ICON_SMALL, 16}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        HICON icon = reinterpret_cast<HICON>(SendMessageA(Main(), WM_GETICON, row.which, 0));
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        // GetIconInfo makes copies of the icon's bitmaps, and they are deleted below once
        // measured.
        GetObjectA(info.hbmColor, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, row.size);
        EXPECT_EQ(bitmap.bmHeight, row.size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
}

// Fonts, brushes and icons go with the window: guards against GDI leaks.
TEST_F(MainWindowForm, DestroyingTheWindowDeletesItsFontsAndBrushes) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(ControlWindow(Control::Box1), WM_GETFONT, 0, 0));
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageA(Main(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                                         reinterpret_cast<LPARAM>(ControlWindow(Control::Box1))));
    DeleteDC(dc);
    // GetObjectType returns 0 for a handle that no longer names a GDI object, which the check
    // after DestroyWindow relies on.
    ASSERT_NE(GetObjectType(font), 0u);
    ASSERT_NE(GetObjectType(brush), 0u);
    DestroyWindow(Main());
    EXPECT_EQ(GetObjectType(font), 0u);
    EXPECT_EQ(GetObjectType(brush), 0u);
    // Destroying the window also clears mainWindow.window.
    EXPECT_EQ(mainWindow.window, nullptr);
}

}  // namespace
}  // namespace moxelu::testing_support
