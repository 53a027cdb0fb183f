// A code point written as UTF-8, for building test inputs character by
// character, surrogates included where a test wants them.
#pragma once

#include <string>

inline std::string utf8Of(char32_t cp) {
    std::string s;
    if (cp < 0x80) return s += static_cast<char>(cp), s;
    if (cp < 0x800) return s + static_cast<char>(0xC0 | cp >> 6) + static_cast<char>(0x80 | (cp & 0x3F));
    if (cp < 0x10000)
        return s + static_cast<char>(0xE0 | cp >> 12) + static_cast<char>(0x80 | (cp >> 6 & 0x3F)) +
               static_cast<char>(0x80 | (cp & 0x3F));
    return s + static_cast<char>(0xF0 | cp >> 18) + static_cast<char>(0x80 | (cp >> 12 & 0x3F)) +
           static_cast<char>(0x80 | (cp >> 6 & 0x3F)) + static_cast<char>(0x80 | (cp & 0x3F));
}
