// The kana filter behind the strip button: a text is reduced to its one-byte
// characters and its kana (two-byte characters whose first byte is 0xA4, the
// hiragana row, or 0xA5, the katakana row).
#pragma once

#include "cpu_features.h"
#include "text.h"

namespace moxelu {

// Removes every two-byte character that is not a kana; a non-kana first byte
// at the very end, whose second byte never comes, stays.
Text StripNonKana(const Text& source);
// The strip button's whole flow: the kana filter, then every "(" and then
// every ")" removed, as three successive passes would. `wideSteps` lets the
// tests keep it off the wide steps; every path gives the same bytes.
Text StripToKana(const Text& source, WideSteps wideSteps = WideSteps::kWhereSupported);
// The same result handed to `sink` a block at a time as it is made.
void StripToKanaInBlocks(std::string_view source, const BlockSink& sink,
                         WideSteps wideSteps = WideSteps::kWhereSupported);

}  // namespace moxelu
