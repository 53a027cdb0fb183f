// Kana to readings: every kana that the tables list is replaced by its
// reading, contracted syllables before single kana; everything else passes
// through. Afterwards the space that a reading put right after a line break
// goes, and the whole text is trimmed of spaces at its ends.
#pragma once

#include "kana_tables.h"

namespace moxelu {

Text ConvertReadings(const Text& source, const KanaTable& pairReadings, const KanaTable& singleReadings);
Text ConvertToRomaji(const Text& source);
Text ConvertToHomophones(const Text& source);

}  // namespace moxelu
