/*
 * Lays out each conversion target's readings for the scan in one byte pool: every single row's
 * reading, then every pair row's, each followed by kCopyWidth zero bytes. The Reading views, the
 * growth bound, the wide tables and, where readings are short enough, the word-held pairs and the
 * quad table all come from that pool. BuildReadingTargets reads kanaLookup and kanaTables, so
 * those must be built first.
 */
#include "reading_target.h"

#include <algorithm>
#include <cstring>

namespace moxelu {

ReadingTarget romajiTarget;
ReadingTarget homophoneTarget;

namespace {

// Pointers are taken only once the pool is complete, since any later insert could move its bytes;
// the target is then moved, not copied, which keeps them pointing into its pool.
std::vector<Reading> readingsOf(std::vector<char>& pool, const std::vector<size_t>& offsets,
                                const std::vector<uint32_t>& lengths, size_t first, size_t count) {
    std::vector<Reading> rows;
    for (size_t row = first; row < first + count; ++row) rows.push_back({pool.data() + offsets[row], lengths[row]});
    return rows;
}

uint64_t wordOf(const Reading& r) {
    uint64_t word = 0;
    // The zero padding after each reading keeps this read inside the pool and fills the word past
    // a short reading's end with zeros.
    std::memcpy(&word, r.bytes, kCopyWidth);
    return word;
}

int kanaGrowthOf(const KanaLookup& lookup, const ReadingTarget& target) {
    if (!KanaInKanaRows(lookup, 0)) return -1;
    size_t growth = 0;
    // A single replaces two bytes, so it adds length - 2. A pair reading replaces four bytes for
    // two kana, so each adds half of length - 4, rounded up: a seven-byte reading gives (7 - 3) /
    // 2 = 2.
    for (const Reading& r : target.singles) growth = std::max<size_t>(growth, r.length > 2 ? r.length - 2 : 0);
    for (const Reading& r : target.pairs) growth = std::max<size_t>(growth, r.length > 4 ? (r.length - 3) / 2 : 0);
    return static_cast<int>(growth);
}

}  // namespace

ReadingTarget PrepareReadingTarget(const KanaLookup& lookup, const KanaTable& pairReadings,
                                   const KanaTable& singleReadings) {
    ReadingTarget target;
    std::vector<size_t> offsets;
    std::vector<uint32_t> lengths;
    auto add = [&](const KanaTable& readings, size_t rows) {
        for (size_t row = 0; row < rows; ++row) {
            const Text& reading = row < readings.size() ? readings[row] : Text();
            offsets.push_back(target.pool.size());
            lengths.push_back(static_cast<uint32_t>(reading.size()));
            target.pool.insert(target.pool.end(), reading.begin(), reading.end());
            target.pool.insert(target.pool.end(), kCopyWidth, '\0');
            target.longest = std::max(target.longest, reading.size());
        }
    };
    add(singleReadings, lookup.singleRows);
    add(pairReadings, lookup.pairRows);
    target.singles = readingsOf(target.pool, offsets, lengths, 0, lookup.singleRows);
    target.pairs = readingsOf(target.pool, offsets, lengths, lookup.singleRows, lookup.pairRows);
    target.kanaGrowth = kanaGrowthOf(lookup, target);
    target.wide = PrepareWideTables(lookup, target);
    for (const Reading& r : target.pairs)
        if (r.length > kCopyWidth) return target;
    for (const Reading& r : target.singles)
        if (r.length > kQuadReadingWidth) return target;

    for (const Reading& r : target.pairs) target.pairWords.push_back({wordOf(r), r.length});
    target.quad.resize(kCharKeys);
    for (unsigned key = 0; key < kCharKeys; ++key) {
        // Key 0x24A2 is the character 0xA4 0xA2 and key 0x21A1 the full-width space; a character
        // with no single reading writes its own two bytes, with length 2.
        const unsigned first = 0x80 + (key >> 8), second = key & 0xFF;
        const uint32_t e = lookup.entry.empty() ? 0 : lookup.entry[key];
        const bool fullWidthSpace = first == 0xA1 && second == 0xA1;
        if (singleRowPlusOne(e) != 0) {
            const Reading& reading = target.singles[singleRowPlusOne(e) - 1];
            target.quad[key] = quadEntry(static_cast<uint32_t>(wordOf(reading)), reading.length, e, fullWidthSpace);
        } else {
            target.quad[key] = quadEntry(first | second << 8, 2, e, fullWidthSpace);
        }
    }
    return target;
}

void BuildReadingTargets() {
    romajiTarget = PrepareReadingTarget(kanaLookup, kanaTables.romajiPairs, kanaTables.romajiSingles);
    homophoneTarget = PrepareReadingTarget(kanaLookup, kanaTables.homophonePairs, kanaTables.homophoneSingles);
}

void ReleaseReadingTargets() {
    romajiTarget = ReadingTarget();
    homophoneTarget = ReadingTarget();
}

}  // namespace moxelu
