// The reading conversion's wide blocks: on processors with the 512-bit
// vector instructions, thirty-one characters at a time decided by table
// look-ups held in vector registers, for runs of two-byte characters and
// CR LF. Everything else is left to the step by step path.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "kana_lookup.h"
#include "scan_state.h"

namespace moxelu {

struct ReadingTarget;

// Byte tables of 128 entries, as one vector look-up takes them. Kana tables
// are indexed by second byte - 0xA1, one for each first byte 0xA4 and 0xA5.
using ByteTable = std::array<uint8_t, 128>;

struct WideTables {
    // Per first byte: the four bytes written (the reading, or the
    // character itself where it has none), the length written, and the
    // pair code: bits 2-6 the first byte's script and the character's
    // ordinal + 1 among those that begin a contracted syllable, bits 0-1
    // its ordinal + 1 among those that end one, bit 7 set for a character
    // that ends one in the second script.
    ByteTable bytes[4][2];  // byte k of what a character writes, per first byte
    ByteTable length[2];
    ByteTable pairCode[2];
    // By begin code | end ordinal: the contracted syllable's row, or 0xFF.
    ByteTable pairRow;
    // By row: the pair reading's eight bytes and its length.
    ByteTable pairBytes[8];
    ByteTable pairLength;
};

// The tables for a target, or nothing where its readings or the kana do not
// fit them: then the step by step path takes every character.
std::optional<WideTables> PrepareWideTables(const KanaLookup& lookup, const ReadingTarget& target);

// Whether this processor has the instructions the wide blocks use.
bool WideBlocksSupported();

// Whether conversions use the blocks where they can (the default); off, they
// take the step by step path alone, as on other processors.
extern bool wideBlocksAllowed;

// Bytes that must remain from s.in for a block: it reads 64 and writes up to 128.
constexpr long kWideWindow = 256;

// Converts up to thirty-two characters from s.in on; false, with nothing
// done, where the text there is not for a block.
bool StepWideBlock(Scan& s, const WideTables& w);

}  // namespace moxelu
