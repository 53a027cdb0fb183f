// Operations on code page 936 (GBK) byte strings.
//
// Characters are found by byte value alone, never through a locale: walking
// from the first byte, a byte 0x00-0x7F is a one-byte character and a byte
// 0x80-0xFF starts a two-byte character whose second byte is the next byte,
// whatever its value. A first byte that is the text's last byte is a broken
// character. Matches and spaces are looked for only at character starts.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "reach.h"

namespace moxelu {

// A code page 936 text without zero bytes; the empty text and no text are one.
using Text = std::string;
// Bytes of any value, zero included.
using Bytes = std::vector<unsigned char>;
// Takes a long result a block at a time, in order; joined, the blocks are the
// whole result. An empty block comes last (and may come between others too).
// A block stays readable until the next call returns, so that it can be
// written out while the next is made.
using BlockSink = std::function<void(std::string_view)>;

// Input bytes that a conversion in blocks takes a block at a time. It may
// read up to kBlockOvershoot past a block's stop (reach.h).
constexpr size_t kBlockInput = size_t{1} << 20;

// Where the block from `in` stops: kBlockInput on, or at `end` when little
// more than that is left.
inline const unsigned char* blockStop(const unsigned char* in, const unsigned char* end) {
    return static_cast<size_t>(end - in) <= kBlockInput + kBlockOvershoot ? end : in + kBlockInput;
}

// Makes `buffer` at least `size` bytes long, leaving what it holds undefined:
// for a block buffer, whose pages are then touched only where written. Before
// it grows, `sink` takes an empty block, so that it is done with the blocks it
// had should the allocation fail and their buffers go.
void growBlockBuffer(std::string& buffer, size_t size, const BlockSink& sink);

inline bool isLeadByte(unsigned char b) { return b >= 0x80; }

// Items between delimiters; a delimiter at the very end gives no empty item,
// and an empty text gives no items at all.
std::vector<Text> splitText(const Text& text, const Text& delimiter);
// Every occurrence at a character start, left to right, never rescanning a replacement.
Text replaceText(const Text& text, const Text& pattern, const Text& replacement);
// Removes ASCII and full-width (0xA1 0xA1) spaces at both ends, and a broken last character.
Text trimSpaces(const Text& text);
Bytes textToBytes(const Text& text);
// Byte-wise replacement: a match may begin at any byte.
Bytes replaceBytes(const Bytes& data, const Bytes& pattern, const Bytes& replacement);
// The bytes before the first zero byte.
Text bytesToText(const Bytes& data);

}  // namespace moxelu
