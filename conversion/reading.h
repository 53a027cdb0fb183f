// Kana to readings: every kana that the tables list is replaced by its
// reading, contracted syllables before single kana; everything else passes
// through. Afterwards the space that a reading put right after a line break
// goes, and the whole text is trimmed of spaces at its ends.
#pragma once

#include "cpu_features.h"
#include "kana_tables.h"

namespace moxelu {

// The reading tables hold one reading for each row of the kana tables of
// their group, as the program's romaji and homophone tables do: none empty,
// none holding a kana, a CR or an LF, and each ending in a character that is
// not a space. The conversion's single scan relies on that; with other tables the
// result is not defined, though nothing is read or written out of bounds.
Text ConvertReadings(const Text& source, const KanaTable& pairReadings, const KanaTable& singleReadings);
// `wideSteps` lets the tests keep a conversion off the wide steps; every
// path gives the same bytes.
Text ConvertToRomaji(const Text& source, WideSteps wideSteps = WideSteps::kWhereSupported);
Text ConvertToHomophones(const Text& source, WideSteps wideSteps = WideSteps::kWhereSupported);

// The same results handed to `sink` a block at a time as they are made, so
// that a long text's result is never held whole.
void ConvertToRomajiInBlocks(std::string_view source, const BlockSink& sink,
                             WideSteps wideSteps = WideSteps::kWhereSupported);
void ConvertToHomophonesInBlocks(std::string_view source, const BlockSink& sink,
                                 WideSteps wideSteps = WideSteps::kWhereSupported);

}  // namespace moxelu
