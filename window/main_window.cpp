/*
 * Builds and holds the program-wide MainWindowState. It registers the class once, creates the
 * centred frame with its icons and font, then creates each control of kControlForms in order,
 * storing each HWND and each edit box's font and brush at that control's index. controlWindow and
 * findControl map between Control values and those HWNDs. ForgetMainWindow resets the whole state,
 * releasing the owned fonts, brushes and icons.
 */
#include "main_window.h"

#include <cstring>

#include "form.h"
#include "kana_chart.h"

namespace moxelu {

MainWindowState mainWindow;

// The slot stays null until its control has been created.
HWND controlWindow(Control control) { return mainWindow.controls[indexOf(control)]; }

bool findControl(HWND window, Control* control) {
    for (const ControlForm& form : kControlForms) {
        // A null window never matches, so slots that are still null cannot be found; a null
        // GetFocus result gives false.
        if (window && controlWindow(form.control) == window) {
            *control = form.control;
            return true;
        }
    }
    return false;
}

namespace {

HINSTANCE programInstance() { return GetModuleHandleA(nullptr); }

HFONT stockGuiFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

void registerWindowClass() {
    WNDCLASSA existing;
    // Registers only if the class does not yet exist for this instance. RegisterClassA's result is
    // unchecked, so a failure appears later as CreateWindowExA returning null.
    if (GetClassInfoA(programInstance(), kWindowClass, &existing)) return;
    WNDCLASSA windowClass{};
    windowClass.style = kWindowClassStyle;
    windowClass.lpfnWndProc = MainWindowProcedure;
    windowClass.hInstance = programInstance();
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // With a null background brush, erasing paints nothing; the background comes from
    // PaintMainWindow's fill.
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    windowClass.lpszClassName = kWindowClass;
    RegisterClassA(&windowClass);
}

OwnedIcon loadProgramIcon(int size) {
    return OwnedIcon(static_cast<HICON>(
        LoadImageA(programInstance(), MAKEINTRESOURCEA(kIconGroupId), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

HWND createWindowFrame() {
    // Example: a screen 1366 wide and a window 500 wide give 866 / 2 = 433. A window wider than
    // the screen gets a negative left.
    const int left = (GetSystemMetrics(SM_CXSCREEN) - kWindowWidth) / 2;  // C++ division truncates toward zero
    const int top = (GetSystemMetrics(SM_CYSCREEN) - kWindowHeight) / 2;
    HWND window = CreateWindowExA(0, kWindowClass, kWindowTitle, kWindowStyle, left, top, kWindowWidth,
                                  kWindowHeight, nullptr, nullptr, programInstance(), nullptr);
    if (!window) return nullptr;
    RECT rect;
    GetWindowRect(window, &rect);
    // If the created outer size differs from the one requested, the window is sized once more at
    // the same centred place.
    if (rect.right - rect.left != kWindowWidth || rect.bottom - rect.top != kWindowHeight)
        MoveWindow(window, left, top, kWindowWidth, kWindowHeight, TRUE);
    return window;
}

void setIcons(HWND window) {
    mainWindow.bigIcon = loadProgramIcon(32);
    mainWindow.smallIcon = loadProgramIcon(16);
    // A failed load leaves that icon empty and unsent; the class sets no hIcon.
    if (mainWindow.bigIcon) SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(mainWindow.bigIcon.get()));
    if (mainWindow.smallIcon)
        SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(mainWindow.smallIcon.get()));
}

OwnedFont createEditFont() {
    LOGFONTA font{};
    font.lfHeight = kEditFontHeight;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = PROOF_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    std::strcpy(font.lfFaceName, kEditFontFace);
    return OwnedFont(CreateFontIndirectA(&font));
}

HWND createChild(const ControlForm& form, const char* text) {
    // An 'E' first letter in the class name selects the edit style; any other selects the button
    // style. The form's id becomes the child's control ID.
    return CreateWindowExA(0, form.className, text, form.className[0] == 'E' ? kEditBoxStyle : kButtonStyle, form.left,
                           form.top, form.width, form.height, mainWindow.window,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(form.id)), programInstance(), nullptr);
}

bool createEditBox(const ControlForm& form) {
    const int i = indexOf(form.control);
    mainWindow.brushes[i] = OwnedBrush(CreateSolidBrush(kEditBackColor));
    // With no caption, the box starts out holding the kana chart.
    HWND box = createChild(form, form.caption ? form.caption : kKanaChart);
    if (!box) return false;
    mainWindow.controls[i] = box;
    mainWindow.fonts[i] = createEditFont();
    // If CreateFontIndirectA failed, the stock GUI font is used instead.
    HFONT font = mainWindow.fonts[i] ? mainWindow.fonts[i].get() : stockGuiFont();
    SendMessageA(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // A limit of 0 raises the text limit to the control's maximum.
    SendMessageA(box, EM_LIMITTEXT, 0, 0);
    // The caret goes to the start and is scrolled into view, so the top of the text shows.
    SendMessageA(box, EM_SETSEL, 0, 0);
    SendMessageA(box, EM_SCROLLCARET, 0, 0);
    SetWindowLongA(box, GWL_EXSTYLE, GetWindowLongA(box, GWL_EXSTYLE) | kEditBoxExStyle);
    SetWindowLongA(box, GWL_STYLE, GetWindowLongA(box, GWL_STYLE) & ~WS_BORDER);
    // Style bits changed after creation take effect only once SWP_FRAMECHANGED recomputes the
    // frame. The other flags keep the position, size, z-order and activation.
    SetWindowPos(box, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

bool createButton(const ControlForm& form) {
    HWND button = createChild(form, form.caption);
    if (!button) return false;
    mainWindow.controls[indexOf(form.control)] = button;
    SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(stockGuiFont()), TRUE);
    return true;
}

}  // namespace

bool CreateMainWindow() {
    registerWindowClass();
    mainWindow.window = createWindowFrame();
    if (!mainWindow.window) return false;
    setIcons(mainWindow.window);
    SendMessageA(mainWindow.window, WM_SETFONT, reinterpret_cast<WPARAM>(stockGuiFont()), TRUE);
    for (const ControlForm& form : kControlForms) {
        const bool created = isEditBox(form.control) ? createEditBox(form) : createButton(form);
        // The first failure stops creation and leaves the earlier controls in place.
        if (!created) return false;
    }
    return true;
}

void ShowControls() {
    // SW_SHOWNA shows each control without activating it, while the parent is still hidden.
    for (HWND control : mainWindow.controls) ShowWindow(control, SW_SHOWNA);
}

void ForgetMainWindow() {
    // The window's controls are destroyed before its WM_NCDESTROY, so nothing
    // uses these fonts and brushes any more.
    mainWindow = MainWindowState{};
}

}  // namespace moxelu
