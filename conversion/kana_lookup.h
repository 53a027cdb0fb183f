// A lookup from kana characters to table rows, built once with the tables, so
// that the conversion decides each character with one table read instead of
// scanning every table row.
#pragma once

#include <cstdint>
#include <vector>

#include "kana_tables.h"

namespace moxelu {

struct KanaLookup {
    // One entry per two-byte character, at charKey(first, second):
    // bits 0-15 the single-kana row + 1, bits 16-23 the id + 1 of a character
    // that begins a contracted syllable, bits 24-31 the id + 1 of one that
    // ends it; 0 where the character plays no part. Empty before the build.
    std::vector<uint32_t> entry;
    // Contracted-syllable row per (begin id, end id), -1 for none.
    std::vector<int16_t> pairRow;
    int pairEnds = 0;
    // Rows of the kana tables, which the reading tables match.
    size_t singleRows = 0;
    size_t pairRows = 0;
};

inline unsigned charKey(unsigned char first, unsigned char second) { return (first - 0x80u) << 8 | second; }
constexpr size_t kCharKeys = 0x80 * 0x100;

inline unsigned singleRowPlusOne(uint32_t entry) { return entry & 0xFFFF; }
inline unsigned pairBeginPlusOne(uint32_t entry) { return entry >> 16 & 0xFF; }
inline unsigned pairEndPlusOne(uint32_t entry) { return entry >> 24; }

// Whether every kana the lookup knows has the first byte 0xA4 or 0xA5 (the
// hiragana and katakana rows) and a second byte of at least lowestSecond.
bool KanaInKanaRows(const KanaLookup& lookup, unsigned lowestSecond);

// Program-wide, like the tables it is built from.
extern KanaLookup kanaLookup;

void BuildKanaLookup(const KanaTables& tables);
void ReleaseKanaLookup();

}  // namespace moxelu
