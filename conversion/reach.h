// How far the conversions read and write past the ends they work to, and the
// room that pays for it. Each constant is defined here once; the
// static_asserts below tie together those that depend on each other, so that
// changing one where another relies on it stops the build.
//
// Reads: from where it starts, a quad step reads ten bytes, a reading wide
// step loads 128 and a strip wide step loads 64; each runs only where that many bytes
// of text remain (its window), so no read passes the text's end. Within a
// conversion in blocks, though, a step begun just before a block's stop may
// take characters past it (the block overshoot).
// Writes: a reading is copied with one fixed-size move of kCopyWidth bytes,
// a quad step writes a word per character and a wide step stores whole
// 64-byte registers; each is paid for by spare room after the output's bound.
#pragma once

#include <cstddef>
#include <cstdint>

namespace moxelu {

// Readings up to this length are copied with one move of this many bytes:
// every reading in a target's pool is followed by this many readable bytes,
// and every output buffer has this many spare bytes after its bound.
constexpr size_t kCopyWidth = 8;

// A quad step reads four two-byte characters (eight bytes) and the
// character after them, which may close a contracted syllable.
constexpr size_t kQuadReach = 10;
// Bytes that must remain from the scan's place for a quad step.
constexpr std::ptrdiff_t kQuadWindow = 16;

// A vector register, as the wide steps load and store it: 64 bytes, all of
// which a store writes, however few of them count.
constexpr size_t kVectorBytes = 64;
// A reading wide step loads two registers: up to 64 two-byte characters, of
// which it decides 63 (the last only closes a syllable begun before it), and
// writes up to four bytes for each, in four stores.
constexpr size_t kReadingWideReach = 2 * kVectorBytes;
constexpr size_t kReadingWideMostWritten = 4 * kVectorBytes;
// Bytes that must remain from the scan's place for a reading wide step.
constexpr std::ptrdiff_t kReadingWideWindow = 256;
// A strip wide step loads one register: up to 32 two-byte characters, and
// stores one register.
constexpr size_t kStripWideReach = kVectorBytes;

// The input a conversion in blocks takes for one block (text.h) may be
// exceeded by this much: a step begun before the block's stop finishes past
// it, and a reading wide step may carry one more character into the next.
constexpr size_t kBlockOvershoot = 128;

static_assert(kQuadReach <= size_t{kQuadWindow}, "a quad step must not read past the text's end");
static_assert(kReadingWideReach <= size_t{kReadingWideWindow}, "a reading wide step must not read past the text's end");
static_assert(kReadingWideMostWritten <= size_t{kReadingWideWindow},
              "with the window's input left, a wide step's stores stay inside the result's bound");
static_assert(2 * 64 <= kBlockOvershoot,
              "a reading wide step begun just before a block's stop takes up to 63 characters past it and "
              "carries one more");
static_assert(kStripWideReach <= kBlockOvershoot && kVectorBytes <= kBlockOvershoot,
              "a strip wide step begun just before a block's stop takes up to 32 characters past it and stores "
              "a whole register");
static_assert(kCopyWidth <= kReadingWideMostWritten && kCopyWidth <= kBlockOvershoot,
              "one reading's fixed-size copy fits in the room kept after a block's output");

}  // namespace moxelu
