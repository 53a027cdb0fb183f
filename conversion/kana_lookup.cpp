#include "kana_lookup.h"

#include <algorithm>

namespace moxelu {

KanaLookup kanaLookup;

namespace {

constexpr unsigned kMaxIds = 0xFF;  // ids + 1 must fit in eight bits
constexpr unsigned kMaxSingleRows = 0xFFFE;

// The tables hold only two-byte kana; an entry of any other shape is never a match.
bool isTwoByteChar(const Text& t, size_t at) { return t.size() >= at + 2 && isLeadByte(t[at]); }

unsigned keyAt(const Text& t, size_t at) {
    return charKey(static_cast<unsigned char>(t[at]), static_cast<unsigned char>(t[at + 1]));
}

// The id + 1 of a character in the given byte of its entry, given out in order of first use.
unsigned idOf(std::vector<uint32_t>& entry, unsigned key, int shift, unsigned& count) {
    unsigned id = entry[key] >> shift & 0xFF;
    if (id == 0 && count < kMaxIds) {
        id = ++count;
        entry[key] |= id << shift;
    }
    return id;
}

}  // namespace

bool KanaInKanaRows(const KanaLookup& lookup, unsigned lowestSecond) {
    for (unsigned key = 0; key < lookup.entry.size(); ++key) {
        const unsigned first = 0x80 + (key >> 8), second = key & 0xFF;
        if (lookup.entry[key] != 0 && ((first != 0xA4 && first != 0xA5) || second < lowestSecond)) return false;
    }
    return true;
}

void BuildKanaLookup(const KanaTables& tables) {
    KanaLookup lookup;
    lookup.entry.assign(kCharKeys, 0);
    lookup.singleRows = std::max(tables.kataSingles.size(), tables.hiraSingles.size());
    lookup.pairRows = std::max(tables.kataPairs.size(), tables.hiraPairs.size());

    unsigned begins = 0, ends = 0;
    for (const KanaTable* table : {&tables.kataPairs, &tables.hiraPairs})
        for (const Text& kana : *table)
            if (kana.size() == 4 && isTwoByteChar(kana, 0) && isTwoByteChar(kana, 2)) {
                idOf(lookup.entry, keyAt(kana, 0), 16, begins);
                idOf(lookup.entry, keyAt(kana, 2), 24, ends);
            }
    lookup.pairEnds = static_cast<int>(ends);
    lookup.pairRow.assign((begins + 1) * (ends + 1), -1);

    // Where two rows hold the same kana, the earlier one wins, as the earlier
    // replacement would have taken it first.
    for (const KanaTable* table : {&tables.kataPairs, &tables.hiraPairs})
        for (size_t row = 0; row < table->size(); ++row) {
            const Text& kana = (*table)[row];
            if (kana.size() != 4 || !isTwoByteChar(kana, 0) || !isTwoByteChar(kana, 2)) continue;
            const unsigned begin = pairBeginPlusOne(lookup.entry[keyAt(kana, 0)]);
            const unsigned end = pairEndPlusOne(lookup.entry[keyAt(kana, 2)]);
            if (begin == 0 || end == 0) continue;
            int16_t& slot = lookup.pairRow[begin * (ends + 1) + end];
            if (slot < 0) slot = static_cast<int16_t>(row);
        }
    for (const KanaTable* table : {&tables.kataSingles, &tables.hiraSingles})
        for (size_t row = 0; row < table->size() && row < kMaxSingleRows; ++row) {
            const Text& kana = (*table)[row];
            if (kana.size() != 2 || !isTwoByteChar(kana, 0)) continue;
            uint32_t& e = lookup.entry[keyAt(kana, 0)];
            if (singleRowPlusOne(e) == 0) e |= static_cast<uint32_t>(row + 1);
        }
    kanaLookup = std::move(lookup);
}

void ReleaseKanaLookup() { kanaLookup = KanaLookup(); }

}  // namespace moxelu
