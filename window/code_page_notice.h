// What the program says on a system that is not set up for it.
#pragma once

namespace moxelu {

// On a system whose ANSI code page is not 936, a message box in Chinese and
// English says that Moxelu needs the language for non-Unicode programs set
// to Chinese (Simplified), and how to set it; it returns once the user has
// closed it. On a code page 936 system it does nothing.
void ShowCodePageNoticeIfNeeded();

}  // namespace moxelu
