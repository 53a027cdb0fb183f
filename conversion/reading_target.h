// What one conversion target (romaji or homophones) writes for each kana,
// laid out for the scan: readings padded so that a short one is copied with
// one fixed-size move, and a table that decides a two-byte character of a
// run with one read.
#pragma once

#include <cstdint>
#include <vector>

#include "kana_lookup.h"
#include "reading_wide.h"

namespace moxelu {

constexpr size_t kCopyWidth = 8;  // readings up to this length are copied in one move

struct Reading {
    const char* bytes;  // followed by kCopyWidth readable bytes
    uint32_t length;
};

// A reading held in a word.
struct ShortReading {
    uint64_t bytes;
    uint32_t length;
};

// What a two-byte character inside a run of them writes, packed in a word:
// bits 0-31 its single reading (at most four bytes) or else the character
// itself, bits 32-39 and 48-55 the ids + 1 by which it begins or ends a
// contracted syllable (as in KanaLookup), bit 40 set for the full-width
// space, bits 56-63 the length written.
using RunEntry = uint64_t;
constexpr unsigned kRunReadingWidth = 4;
constexpr uint64_t kRunFullWidthSpace = uint64_t{1} << 40;
constexpr uint64_t kRunPairEnds = uint64_t{0xFF} << 48;

inline RunEntry runEntry(uint32_t bytes, uint32_t length, uint32_t lookupEntry, bool fullWidthSpace) {
    return bytes | uint64_t{pairBeginPlusOne(lookupEntry)} << 32 | (fullWidthSpace ? kRunFullWidthSpace : 0) |
           uint64_t{pairEndPlusOne(lookupEntry)} << 48 | uint64_t{length} << 56;
}
inline uint32_t runLength(RunEntry e) { return static_cast<uint32_t>(e >> 56); }
inline unsigned runPairBegin(RunEntry e) { return static_cast<uint8_t>(e >> 32); }
inline unsigned runPairEnd(RunEntry e) { return static_cast<uint8_t>(e >> 48); }

struct ReadingTarget {
    std::vector<char> pool;  // the readings' bytes; the Reading pointers point into it
    std::vector<Reading> singles, pairs;
    size_t longest = 0;
    // The most a kana character adds to the text's length (a pair's reading
    // shared by its two), where every kana has the first byte 0xA4 or 0xA5;
    // -1 where one does not.
    int kanaGrowth = -1;
    // The pair readings held in words, and by charKey what each two-byte
    // character of a run writes; both empty when a pair reading is longer
    // than a word or a single reading longer than kRunReadingWidth.
    std::vector<ShortReading> pairWords;
    std::vector<RunEntry> run;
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
