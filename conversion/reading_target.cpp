#include "reading_target.h"

#include <algorithm>
#include <cstring>

namespace moxelu {

ReadingTarget romajiTarget;
ReadingTarget homophoneTarget;

namespace {

std::vector<Reading> readingsOf(std::vector<char>& pool, const std::vector<size_t>& offsets,
                                const std::vector<uint32_t>& lengths, size_t first, size_t count) {
    std::vector<Reading> rows;
    for (size_t row = first; row < first + count; ++row) rows.push_back({pool.data() + offsets[row], lengths[row]});
    return rows;
}

uint64_t wordOf(const Reading& r) {
    uint64_t word = 0;
    std::memcpy(&word, r.bytes, kCopyWidth);
    return word;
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
    if (target.longest > kCopyWidth) return target;

    target.shortReadings.push_back({0, 2});
    for (const auto* rows : {&target.singles, &target.pairs})
        for (const Reading& r : *rows) target.shortReadings.push_back({wordOf(r), r.length});
    target.shortReadings.push_back({0, 0});

    for (const Reading& r : target.singles)
        if (r.length > kRunReadingWidth) return target;
    const size_t slots = std::max<size_t>(1, lookup.runSlotLead.size());
    target.run.resize(slots * 256);
    for (size_t slot = 0; slot < slots; ++slot)
        for (unsigned second = 0; second < 256; ++second) {
            const unsigned lead = slot < lookup.runSlotLead.size() ? lookup.runSlotLead[slot] : 0;
            const uint32_t e = lead && !lookup.entry.empty() ? lookup.entry[charKey(lead, second)] : 0;
            uint64_t flags = 0;
            if (pairEndPlusOne(e) != 0) flags |= kClosesSyllable;
            if (lead == 0xA1 && second == 0xA1) flags |= kFullWidthSpace;
            RunEntry& r = target.run[slot * 256 + second];
            if (singleRowPlusOne(e) != 0) {
                const Reading& reading = target.singles[singleRowPlusOne(e) - 1];
                r = runEntry(static_cast<uint32_t>(wordOf(reading)), reading.length, flags);
            } else {
                r = runEntry(0, 2, flags | kWrittenAsItStands);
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
