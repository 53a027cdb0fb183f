// Large texts for the window's load tests, the clipboard that carries them
// into a box, and a short report of where two long texts part.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace moxelu::testing_support {

// Lines of code page 936 text that give every button work: hiragana and
// katakana, contracted syllables, kanji, ASCII and full-width brackets, the
// long-vowel mark, spaces of both widths, ASCII letters, CR LF line ends.
// Exactly `characters` characters by the byte rule (a byte from 0x80 begins a
// two-byte character; CR and LF count one each) ...
std::string TextOfCharacters(size_t characters);
// ... or exactly `bytes` bytes, with no two-byte character cut in half.
std::string TextOfBytes(size_t bytes);

// CF_TEXT on the clipboard, as another program's copy would leave it.
bool PutOnClipboard(const std::string& text);

// Empty when equal; otherwise both sizes and the bytes, as hex, from the
// first one that differs.
std::string Difference(const std::string& got, const std::string& expected);

}  // namespace moxelu::testing_support
