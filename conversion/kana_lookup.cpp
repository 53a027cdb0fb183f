#include "kana_lookup.h"

#include <algorithm>

namespace moxelu {

KanaLookup kanaLookup;

namespace {

constexpr int kMaxSlots = 8;
constexpr int kMaxPairEnds = 16;

// The tables hold only two-byte kana; anything else is not looked up.
bool isTwoByteChar(const Text& t, size_t at) {
    return t.size() >= at + 2 && isLeadByte(t[at]);
}

int slotOf(KanaLookup& lookup, int& slots, unsigned char lead) {
    if (lookup.leadSlot[lead] < 0 && slots < kMaxSlots) lookup.leadSlot[lead] = static_cast<int8_t>(slots++);
    return lookup.leadSlot[lead];
}

}  // namespace

void BuildKanaLookup(const KanaTables& tables) {
    KanaLookup lookup;
    int slots = 0;
    auto key = [&](const Text& t, size_t at) -> int {
        int slot = slotOf(lookup, slots, static_cast<unsigned char>(t[at]));
        return slot < 0 ? -1 : slot * 256 + static_cast<unsigned char>(t[at + 1]);
    };

    // Give every kana a key first, so that the arrays can be sized once.
    std::vector<int> pairEnds;
    for (const KanaTable* table : {&tables.kataPairs, &tables.hiraPairs})
        for (const Text& kana : *table)
            if (kana.size() == 4 && isTwoByteChar(kana, 0) && isTwoByteChar(kana, 2)) {
                key(kana, 0);
                int end = key(kana, 2);
                if (end >= 0 && std::find(pairEnds.begin(), pairEnds.end(), end) == pairEnds.end() &&
                    pairEnds.size() < kMaxPairEnds)
                    pairEnds.push_back(end);
            }
    for (const KanaTable* table : {&tables.kataSingles, &tables.hiraSingles})
        for (const Text& kana : *table)
            if (kana.size() == 2 && isTwoByteChar(kana, 0)) key(kana, 0);

    lookup.pairEndCount = static_cast<int>(pairEnds.size());
    lookup.singleRows = std::max(tables.kataSingles.size(), tables.hiraSingles.size());
    lookup.pairRows = std::max(tables.kataPairs.size(), tables.hiraPairs.size());
    lookup.singleRow.assign(slots * 256, -1);
    lookup.pairEndId.assign(slots * 256, -1);
    lookup.pairRow.assign(slots * 256 * lookup.pairEndCount, -1);
    for (size_t i = 0; i < pairEnds.size(); ++i) lookup.pairEndId[pairEnds[i]] = static_cast<int8_t>(i);

    // Where two rows hold the same kana, the earlier one wins, as the earlier
    // replacement would have taken it first.
    for (const KanaTable* table : {&tables.kataPairs, &tables.hiraPairs})
        for (size_t row = 0; row < table->size(); ++row) {
            const Text& kana = (*table)[row];
            if (kana.size() != 4 || !isTwoByteChar(kana, 0) || !isTwoByteChar(kana, 2)) continue;
            int first = key(kana, 0), end = key(kana, 2);
            if (first < 0 || end < 0 || lookup.pairEndId[end] < 0) continue;
            int16_t& slot = lookup.pairRow[first * lookup.pairEndCount + lookup.pairEndId[end]];
            if (slot < 0) slot = static_cast<int16_t>(row);
        }
    for (const KanaTable* table : {&tables.kataSingles, &tables.hiraSingles})
        for (size_t row = 0; row < table->size(); ++row) {
            const Text& kana = (*table)[row];
            if (kana.size() != 2 || !isTwoByteChar(kana, 0)) continue;
            int k = key(kana, 0);
            if (k >= 0 && lookup.singleRow[k] < 0) lookup.singleRow[k] = static_cast<int16_t>(row);
        }
    kanaLookup = std::move(lookup);
}

void ReleaseKanaLookup() { kanaLookup = KanaLookup(); }

}  // namespace moxelu
