// window_probe.exe: reads a running Moxelu's window from another process,
// for scripts/run.sh and the end-to-end scripts. The window is found by its
// class and title.
//   window_probe wait               waits (up to 30 s) until the window exists and is visible
//   window_probe notice             waits (up to 30 s) for the code page notice and prints its
//                                   text in UTF-8
//   window_probe dismiss            presses the notice's OK button
//   window_probe no-notice          exit 0 if no code page notice is open
//   window_probe text ID            the control's text as hex bytes
//   window_probe center ID          the control's centre in screen coordinates: "x y"
//   window_probe focus              the ID of the control with the focus (0 for none)
//   window_probe check romaji|homophones
//                                   exit 0 if 编辑框2 holds the conversion of 编辑框1
//   window_probe close              closes the window (WM_CLOSE), as its close box does
//   window_probe hold               sleeps until killed: keeps the Wine prefix's system
//                                   processes alive, so that they do not inherit (and hold
//                                   open) the output pipe of the next Wine program started
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "form.h"
#include "kana_tables.h"
#include "reading.h"

namespace {

constexpr wchar_t kMessageBoxClass[] = L"#32770";
constexpr wchar_t kNoticeTitle[] = L"Moxelu";

HWND FindMoxelu() {
    HWND window = FindWindowA(moxelu::kWindowClass, moxelu::kWindowTitle);
    return window && IsWindowVisible(window) ? window : nullptr;
}

HWND FindNotice() {
    HWND box = FindWindowW(kMessageBoxClass, kNoticeTitle);
    return box && IsWindowVisible(box) ? box : nullptr;
}

// A control's text as UTF-8, asked for in UTF-16 through the messages.
std::string Utf8TextOf(HWND control) {
    const int length = static_cast<int>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied =
        static_cast<int>(SendMessageW(control, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data())));
    if (copied <= 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), copied, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), copied, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

// The message box's texts, its static controls' one per line.
std::string NoticeText(HWND box) {
    std::string text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        if (lstrcmpiW(name, L"Static") == 0) text += Utf8TextOf(child) + "\n";
    }
    return text;
}

// GetWindowTextA would not ask a window of another process; the messages do.
std::string TextOf(HWND control) {
    const int length = static_cast<int>(SendMessageA(control, WM_GETTEXTLENGTH, 0, 0));
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int copied =
        static_cast<int>(SendMessageA(control, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data())));
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}

std::string Hex(const std::string& bytes) {
    std::string out;
    char buf[3];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        out += buf;
    }
    return out;
}

int Fail(const char* message) {
    std::fprintf(stderr, "window_probe: %s\n", message);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Fail("usage: window_probe wait|notice|dismiss|no-notice|text ID|center ID|focus|check romaji|homophones|close");
    const std::string command = argv[1];
    if (command == "hold") {
        Sleep(INFINITE);
        return 0;
    }
    if (command == "wait") {
        for (int i = 0; i < 300; ++i) {
            if (FindMoxelu()) return 0;
            Sleep(100);
        }
        return Fail("no Moxelu window within 30 s");
    }
    if (command == "notice") {
        for (int i = 0; i < 300; ++i) {
            if (HWND box = FindNotice()) {
                std::fputs(NoticeText(box).c_str(), stdout);
                return 0;
            }
            Sleep(100);
        }
        return Fail("no code page notice within 30 s");
    }
    if (command == "dismiss") {
        HWND box = FindNotice();
        if (!box) return Fail("no code page notice");
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
        return 0;
    }
    if (command == "no-notice") return FindNotice() ? 1 : 0;
    HWND window = FindMoxelu();
    if (!window) return Fail("no Moxelu window");
    if (command == "close") {
        PostMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    }
    if (command == "text" && argc == 3) {
        HWND control = GetDlgItem(window, std::atoi(argv[2]));
        if (!control) return Fail("no such control");
        std::printf("%s\n", Hex(TextOf(control)).c_str());
        return 0;
    }
    if (command == "center" && argc == 3) {
        HWND control = GetDlgItem(window, std::atoi(argv[2]));
        if (!control) return Fail("no such control");
        RECT rect;
        GetWindowRect(control, &rect);
        std::printf("%ld %ld\n", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        return 0;
    }
    if (command == "focus") {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        const DWORD thread = GetWindowThreadProcessId(window, nullptr);
        const int id = GetGUIThreadInfo(thread, &info) && info.hwndFocus ? GetDlgCtrlID(info.hwndFocus) : 0;
        std::printf("%d\n", id);
        return 0;
    }
    if (command == "check" && argc == 3) {
        moxelu::BuildKanaTables();
        const std::string source = TextOf(GetDlgItem(window, 100));
        const std::string shown = TextOf(GetDlgItem(window, 120));
        const std::string expected = std::strcmp(argv[2], "romaji") == 0 ? moxelu::ConvertToRomaji(source)
                                                                        : moxelu::ConvertToHomophones(source);
        std::printf("source   %s\nshown    %s\nexpected %s\n", Hex(source).c_str(), Hex(shown).c_str(),
                    Hex(expected).c_str());
        return shown == expected && !shown.empty() ? 0 : 1;
    }
    return Fail("unknown command");
}
