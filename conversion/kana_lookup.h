// A lookup from kana characters to table rows, built once with the tables, so
// that the conversion finds the row of a kana or a contracted syllable in one
// step instead of scanning every table row.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "kana_tables.h"

namespace moxelu {

struct KanaLookup {
    KanaLookup() { std::fill(std::begin(leadSlot), std::end(leadSlot), int8_t{-1}); }

    // Slot of a first byte that begins some kana of the tables, or -1.
    int8_t leadSlot[256];
    // Per (slot, second byte): the single-kana row, or -1.
    std::vector<int16_t> singleRow;
    // Per (slot, second byte): the id of a kana that ends some contracted syllable, or -1.
    std::vector<int8_t> pairEndId;
    // Per (slot, second byte, pair-end id): the contracted-syllable row, or -1.
    std::vector<int16_t> pairRow;
    int pairEndCount = 0;
    // Rows of the kana tables, which the reading tables match.
    size_t singleRows = 0;
    size_t pairRows = 0;
};

// Program-wide, like the tables it is built from.
extern KanaLookup kanaLookup;

void BuildKanaLookup(const KanaTables& tables);
void ReleaseKanaLookup();

}  // namespace moxelu
