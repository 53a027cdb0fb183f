// Whether the program must tell the user about the system's code page. The
// window, its captions and the conversion work in code page 936 (GBK); on a
// system whose ANSI code page is another (an English or Japanese Windows, or a
// Chinese one with the system-wide UTF-8 option on) every caption and every
// kana would be unreadable, with no word of why.
#pragma once

namespace moxelu {

inline constexpr unsigned kProgramCodePage = 936;

// True when the notice is due: the system's ANSI code page is not 936.
bool NeedsCodePageNotice(unsigned ansiCodePage);

}  // namespace moxelu
