// The eight tables that drive the reading conversion: single kana and
// contracted syllables, each in katakana and hiragana, with their romaji and
// homophone readings in the same row order.
#pragma once

#include <vector>

#include "text.h"

namespace moxelu {

using KanaTable = std::vector<Text>;

struct KanaTables {
    KanaTable kataSingles;
    KanaTable hiraSingles;
    KanaTable romajiSingles;
    KanaTable homophoneSingles;
    KanaTable kataPairs;
    KanaTable hiraPairs;
    KanaTable romajiPairs;
    KanaTable homophonePairs;
};

// Program-wide: empty until BuildKanaTables, read-only afterwards.
extern KanaTables kanaTables;

// Fills the tables from their stored texts (and the conversion's lookup with them).
void BuildKanaTables();
// Empties the tables and releases every entry.
void ReleaseTables();

}  // namespace moxelu
