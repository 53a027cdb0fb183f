// What one conversion target (romaji or homophones) writes for each kana,
// laid out for the scan: readings padded so that a short one is copied with
// one fixed-size move, and a table that decides a two-byte character of a
// run with one read.
#pragma once

#include <cstdint>
#include <vector>

#include "kana_lookup.h"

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
// bits 0-31 its single reading (at most four bytes), bits 32-39 the length
// written, bits 40-47 flags, bits 48-63 all set where the character is
// written as it stands instead.
using RunEntry = uint64_t;
constexpr unsigned kRunReadingWidth = 4;
constexpr uint64_t kClosesSyllable = uint64_t{1} << 40;  // may close a contracted syllable
constexpr uint64_t kFullWidthSpace = uint64_t{2} << 40;
constexpr uint64_t kWrittenAsItStands = uint64_t{0xFFFF} << 48;

inline RunEntry runEntry(uint32_t reading, uint32_t length, uint64_t flags) {
    return reading | uint64_t{length} << 32 | flags;
}
inline uint32_t runLength(RunEntry e) { return static_cast<uint8_t>(e >> 32); }

struct ReadingTarget {
    std::vector<char> pool;  // the readings' bytes; the Reading pointers point into it
    std::vector<Reading> singles, pairs;
    size_t longest = 0;
    // Row 0 is the character itself, then the single readings, the pair
    // readings, and last the empty reading of a character that a contracted
    // syllable took along. Empty when a reading is longer than a word.
    std::vector<ShortReading> shortReadings;
    // By lookup.runSlot[first byte] * 256 + second byte. Empty when there
    // are no short readings or a single reading is longer than kRunReadingWidth.
    std::vector<RunEntry> run;
};

// Readings beyond a reading table's rows read as the empty text.
ReadingTarget PrepareReadingTarget(const KanaLookup& lookup, const KanaTable& pairReadings,
                                   const KanaTable& singleReadings);

// The program's two targets, prepared when the tables are built.
extern ReadingTarget romajiTarget;
extern ReadingTarget homophoneTarget;

void BuildReadingTargets();
void ReleaseReadingTargets();

}  // namespace moxelu
