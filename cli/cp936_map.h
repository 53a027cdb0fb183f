// Code page 936 as the system's iconv knows it ("CP936"), held as two lookup
// tables that are built once, so that each character maps in one step.
//
// Only ASCII and the two-byte codes count: iconv also maps the euro sign to
// the single byte 0x80, but the conversion takes every byte from 0x80 up as
// the first of two, so that byte would swallow its neighbour.
#pragma once

#include <cstdint>

namespace moxelu::cli {

// Builds the tables on the first call; false when iconv does not know CP936,
// which the converter then reports in these words.
bool LoadCp936Map();
inline constexpr const char* kCp936Missing = "code page 936 (CP936) is not available from iconv";

// The code point of the two-byte code lead, trail; 0 when it is unassigned.
char32_t Cp936ToCodePoint(unsigned char lead, unsigned char trail);

// The two-byte code (lead << 8 | trail) of a code point from U+0080 up;
// 0 when code page 936 cannot hold it.
uint16_t CodePointToCp936(char32_t codePoint);

// The same tables for the codec's loops, valid once LoadCp936Map() succeeded.
// Codes by code point, U+0000 to U+FFFF, with two zero entries after the last
// so that a four-byte read at any code point stays inside.
const uint16_t* Cp936CodeTable();
// By two-byte code (lead << 8 | trail): the character's UTF-8 bytes in the
// low three bytes and their count in the top byte; U+FFFD's for a code that
// is no character; 0 for the two placeholder codes, whose character is kept
// aside (see text_codec.h).
const uint32_t* Cp936Utf8Table();

}  // namespace moxelu::cli
