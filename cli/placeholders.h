// Stand-ins for characters that code page 936 cannot hold. In the code page
// 936 text that the conversion works on, each such character becomes one of
// two codes, and the character itself is kept aside; on the way back each
// placeholder becomes the next kept character again, in order.
//
// No code page 936 text made from UTF-8 holds those codes (0x01 is never a
// second byte). The conversion passes both through untouched as characters
// that are neither kana nor space. The kana filter keeps a two-byte
// character by its first byte alone: 0xA4, the hiragana row, for kana the
// code page lacks (such as ゔ), so that they stay; 0xA3 for every other
// character, which the filter removes like any other two-byte character.
#pragma once

#include <cstdint>

namespace moxelu::cli {

inline constexpr unsigned char kKanaPlaceholderLead = 0xA4;
inline constexpr unsigned char kPlaceholderLead = 0xA3;
inline constexpr unsigned char kPlaceholderTrail = 0x01;
inline constexpr uint16_t kKanaPlaceholderCode = kKanaPlaceholderLead << 8 | kPlaceholderTrail;
inline constexpr uint16_t kPlaceholderCode = kPlaceholderLead << 8 | kPlaceholderTrail;

// Whether a character is a kana: the hiragana and katakana letters, their
// iteration marks and the small katakana of the phonetic extensions; not the
// sound marks, the middle dot, the prolonged sound mark or the digraph コト.
inline bool IsKana(char32_t cp) {
    return (cp >= 0x3041 && cp <= 0x3096) || (cp >= 0x309D && cp <= 0x309F) || (cp >= 0x30A1 && cp <= 0x30FA) ||
           cp == 0x30FD || cp == 0x30FE || (cp >= 0x31F0 && cp <= 0x31FF);
}

}  // namespace moxelu::cli
