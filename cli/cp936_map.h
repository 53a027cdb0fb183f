// Code page 936 as the system's iconv knows it ("CP936"), held as lookup
// tables made when the converter is built (make_cp936_tables.cpp), so that
// each character maps in one step and a run has nothing to load.
//
// Only ASCII and the two-byte codes count: iconv also maps the euro sign to
// the single byte 0x80, but the conversion takes every byte from 0x80 up as
// the first of two, so that byte would swallow its neighbour.
#pragma once

#include <cstdint>

namespace moxelu::cli {

// The code point of the two-byte code lead, trail; 0 when it is unassigned.
char32_t Cp936ToCodePoint(unsigned char lead, unsigned char trail);

// The two-byte code (lead << 8 | trail) of a code point from U+0080 up;
// 0 when code page 936 cannot hold it.
uint16_t CodePointToCp936(char32_t codePoint);

// The same tables for the codec's loops.
// Codes by code point, U+0000 to U+FFFF, with two zero entries after the last
// so that a four-byte read at any code point stays inside.
const uint16_t* Cp936CodeTable();
// By two-byte code (lead << 8 | trail): the character's UTF-8 bytes in the
// low three bytes and their count in the top byte; U+FFFD's for a code that
// is no character; 0 for the two placeholder codes, whose character is kept
// aside (see text_codec.h).
const uint32_t* Cp936Utf8Table();

}  // namespace moxelu::cli
