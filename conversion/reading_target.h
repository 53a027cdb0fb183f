// What one conversion target (romaji or homophones) writes for each kana,
// laid out for the scan: readings padded so that a short one is copied with
// one fixed-size move, and a table that decides a two-byte character of a
// quad step with one read.
#pragma once

#include <cstdint>
#include <vector>

#include "kana_lookup.h"
#include "reach.h"
#include "reading_wide.h"

namespace moxelu {

struct Reading {
    const char* bytes;  // followed by kCopyWidth readable bytes
    uint32_t length;
};

// A reading held in a word.
struct ShortReading {
    uint64_t bytes;
    uint32_t length;
};

// What a two-byte character in a quad step writes, packed in a word:
// bits 0-31 its single reading (at most four bytes) or else the character
// itself, bits 32-39 and 48-55 the ids + 1 by which it begins or ends a
// contracted syllable (as in KanaLookup), bit 40 set for the full-width
// space, bits 56-63 the length written.
using QuadEntry = uint64_t;
constexpr unsigned kQuadReadingWidth = 4;
constexpr uint64_t kQuadFullWidthSpace = uint64_t{1} << 40;
constexpr uint64_t kQuadPairEnds = uint64_t{0xFF} << 48;

inline QuadEntry quadEntry(uint32_t bytes, uint32_t length, uint32_t lookupEntry, bool fullWidthSpace) {
    return bytes | uint64_t{pairBeginPlusOne(lookupEntry)} << 32 | (fullWidthSpace ? kQuadFullWidthSpace : 0) |
           uint64_t{pairEndPlusOne(lookupEntry)} << 48 | uint64_t{length} << 56;
}
inline uint32_t quadLength(QuadEntry e) { return static_cast<uint32_t>(e >> 56); }
inline unsigned quadPairBegin(QuadEntry e) { return static_cast<uint8_t>(e >> 32); }
inline unsigned quadPairEnd(QuadEntry e) { return static_cast<uint8_t>(e >> 48); }

struct ReadingTarget {
    std::vector<char> pool;  // the readings' bytes; the Reading pointers point into it
    std::vector<Reading> singles, pairs;
    size_t longest = 0;
    // The most a kana character adds to the text's length (a pair's reading
    // shared by its two), where every kana has the first byte 0xA4 or 0xA5;
    // -1 where one does not.
    int kanaGrowth = -1;
    // The pair readings held in words, and by charKey what each two-byte
    // character of a quad step writes; both empty when a pair reading is longer
    // than a word or a single reading longer than kQuadReadingWidth.
    std::vector<ShortReading> pairWords;
    std::vector<QuadEntry> quad;
    std::optional<WideTables> wide;
};

// Rows missing from a reading table read as the empty text, so that a
// short table is never read past its end.
ReadingTarget PrepareReadingTarget(const KanaLookup& lookup, const KanaTable& pairReadings,
                                   const KanaTable& singleReadings);

// The program's two targets, prepared when the tables are built.
extern ReadingTarget romajiTarget;
extern ReadingTarget homophoneTarget;

void BuildReadingTargets();
void ReleaseReadingTargets();

}  // namespace moxelu
