// The notice shown at start-up on a system whose ANSI code page is not 936.
// Its texts are UTF-16, written as escapes so that the source file's encoding
// cannot change them, and shown through the Unicode entry point: on such a
// system the program's own code page 936 texts are exactly what cannot be read.
#include "code_page_notice.h"

#include <windows.h>

#include "code_page_rule.h"

namespace moxelu {

namespace {

constexpr wchar_t kNoticeTitle[] = L"Moxelu";

// Chinese, then English: what the program needs, and where Windows 10 and 11
// set it (Settings > Time & language > Language & region > Administrative
// language settings > Change system locale, Chinese (Simplified, China),
// without the system-wide UTF-8 option, then a restart).
constexpr wchar_t kNoticeText[] =
    L"Moxelu \u9700\u8981\u628A\u7CFB\u7EDF\u7684\u201C\u975E Unicode \u7A0B\u5E8F\u7684\u8BED\u8A00\u201D"
    L"\u8BBE\u4E3A\u201C\u4E2D\u6587(\u7B80\u4F53\uFF0C\u4E2D\u56FD)\u201D\u3002\u5728\u522B\u7684\u8BBE"
    L"\u7F6E\u4E0B\uFF0C\u6309\u94AE\u4E0A\u7684\u6587\u5B57\u548C\u6846\u4E2D\u7684\u5047\u540D\u90FD"
    L"\u65E0\u6CD5\u6B63\u786E\u663E\u793A\uFF0C\u4E5F\u65E0\u6CD5\u8F6C\u6362\u3002\n\nWindows 10 \u548C"
    L" 11 \u7684\u8BBE\u7F6E\u65B9\u6CD5\uFF1A\u8BBE\u7F6E > \u65F6\u95F4\u548C\u8BED\u8A00 > \u8BED\u8A00"
    L"\u548C\u533A\u57DF > \u7BA1\u7406\u8BED\u8A00\u8BBE\u7F6E > \u66F4\u6539\u7CFB\u7EDF\u533A\u57DF"
    L"\u8BBE\u7F6E\u2026\uFF0C\u9009\u62E9\u201C\u4E2D\u6587(\u7B80\u4F53\uFF0C\u4E2D\u56FD)\u201D\uFF0C"
    L"\u4E0D\u8981\u52FE\u9009\u201CBeta \u7248: \u4F7F\u7528 Unicode UTF-8 \u63D0\u4F9B\u5168\u7403\u8BED"
    L"\u8A00\u652F\u6301\u201D\uFF0C\u7136\u540E\u91CD\u65B0\u542F\u52A8\u7535\u8111\u3002\n\nMoxelu needs "
    L"the system's language for non-Unicode programs set to Chinese (Simplified). With any other setting, "
    L"the captions and the kana in the boxes cannot be shown correctly, and nothing converts.\n\nOn Windows "
    L"10 and 11: Settings > Time & language > Language & region > Administrative language settings > Change "
    L"system locale\u2026, choose Chinese (Simplified, China), untick \"Beta: Use Unicode UTF-8 for worldwide "
    L"language support\", then restart the computer.";

}  // namespace

void ShowCodePageNoticeIfNeeded() {
    if (!NeedsCodePageNotice(GetACP())) return;
    MessageBoxW(nullptr, kNoticeText, kNoticeTitle, MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

}  // namespace moxelu
