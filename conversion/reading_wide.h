// The reading conversion's wide steps: on processors with the 512-bit
// vector instructions, sixty-three characters at a time decided by table
// look-ups held in vector registers, for stretches of two-byte characters and
// CR LF, with the odd ASCII character or full-width space between them taken
// one at a time. Everything else is left to the quad and plain steps.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "kana_lookup.h"
#include "reach.h"
#include "scan_state.h"
#include "cpu_features.h"

namespace moxelu {

struct ReadingTarget;

// Byte tables of 128 entries, as one two-register vector look-up takes them,
// and of 64, as a one-register look-up does.
using ByteTable = std::array<uint8_t, 128>;
using ShortByteTable = std::array<uint8_t, 64>;

struct WideTables {
    // By second byte - 0xA0 (index 0 for any lower second byte), the same
    // for hiragana (0xA4) and katakana (0xA5): the four bytes of the single
    // reading, zero past its end (all zero where there is none and the
    // character stays itself), and the syllable code, bits 2-5 the
    // character's ordinal + 1 among those that begin a contracted syllable,
    // bits 0-1 among those that end one.
    ByteTable bytes[4];
    ByteTable pairCode;
    // By syllable code: the contracted syllable's row, or 0xFF. Rows whose
    // reading is longer than four bytes come first.
    ShortByteTable pairRow;
    // By row, the pair reading's first four bytes; by restFirst + row, for
    // the rows before noRest - restFirst, the rest of it; zero past the
    // reading's end, and all zero at noRest.
    ShortByteTable pairBytes[4];
    uint8_t restFirst, noRest;
};

// The tables for a target, or nothing where its readings or the kana do not
// fit them: then the quad and plain steps take every character.
std::optional<WideTables> PrepareWideTables(const KanaLookup& lookup, const ReadingTarget& target);

// Takes wide steps of up to sixty-three characters from s.in on, and what
// lies between them, while the text there is for them, kReadingWideWindow bytes remain
// and s.in is before `stop`; false where it took none.
bool TakeWideSteps(Scan& s, const WideTables& w, const unsigned char* stop);

}  // namespace moxelu
