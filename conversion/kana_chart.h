// The hiragana chart that the source box starts with: eleven lines joined by
// CR LF, no line break after the last, 122 bytes of code page 936.
#pragma once

namespace moxelu {

inline constexpr char kKanaChart[] =
    "\xA4\xA2\xA4\xA4\xA4\xA6\xA4\xA8\xA4\xAA\r\n"    // あいうえお
    "\xA4\xAB\xA4\xAD\xA4\xAF\xA4\xB1\xA4\xB3\r\n"    // かきくけこ
    "\xA4\xB5\xA4\xB7\xA4\xB9\xA4\xBB\xA4\xBD\r\n"    // さしすせそ
    "\xA4\xBF\xA4\xC1\xA4\xC4\xA4\xC6\xA4\xC8\r\n"    // たちつてと
    "\xA4\xCA\xA4\xCB\xA4\xCC\xA4\xCD\xA4\xCE\r\n"    // なにぬねの
    "\xA4\xCF\xA4\xD2\xA4\xD5\xA4\xD8\xA4\xDB\r\n"    // はひふへほ
    "\xA4\xDE\xA4\xDF\xA4\xE0\xA4\xE1\xA4\xE2\r\n"    // まみむめも
    "\xA4\xE4  \xA4\xE6  \xA4\xE8\r\n"                // や  ゆ  よ
    "\xA4\xE9\xA4\xEA\xA4\xEB\xA4\xEC\xA4\xED\r\n"    // らりるれろ
    "\xA4\xEF      \xA4\xF2\r\n"                      // わ      を
    "\xA4\xF3";                                       // ん

}  // namespace moxelu
