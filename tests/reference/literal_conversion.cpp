/*
 * Computes the reading conversion and the strip flow literally, as a chain of whole-text
 * replacements, for tests to compare the program's results against. LiteralConvertReadings runs
 * four table passes in a fixed order (katakana pairs, hiragana pairs, katakana singles, hiragana
 * singles), each pass seeing the output of the one before. LiteralRomaji and LiteralHomophones
 * only choose which reading tables feed it. LiteralStripFlow is a separate path that keeps the
 * kana and drops ASCII parentheses.
 */
#include "literal_conversion.h"

#include "kana_filter.h"

namespace reference {

using moxelu::KanaTable;
using moxelu::kanaTables;
using moxelu::replaceText;
using moxelu::Text;

namespace {

// Replaces every occurrence of row i of `kana` with row i of `readings`, one row at a time; a kana
// row past the end of `readings` is replaced with empty text, so it is removed.
Text replaceRows(Text t, const KanaTable& kana, const KanaTable& readings) {
    for (size_t i = 0; i < kana.size(); ++i) t = replaceText(t, kana[i], i < readings.size() ? readings[i] : Text());
    return t;
}

}  // namespace

Text LiteralConvertReadings(const Text& source, const KanaTable& pairReadings, const KanaTable& singleReadings) {
    Text t = source;
    // Pair rows run before single rows of the same script, so a pair is replaced whole before a
    // single inside it could be.
    t = replaceRows(t, kanaTables.kataPairs, pairReadings);
    t = replaceRows(t, kanaTables.hiraPairs, pairReadings);
    t = replaceRows(t, kanaTables.kataSingles, singleReadings);
    t = replaceRows(t, kanaTables.hiraSingles, singleReadings);
    // A space left right after a CRLF is dropped, so no converted line starts with one; trimSpaces
    // then handles the ends of the whole text.
    t = replaceText(t, "\r\n ", "\r\n");
    return moxelu::trimSpaces(t);
}

Text LiteralRomaji(const Text& source) {
    return LiteralConvertReadings(source, kanaTables.romajiPairs, kanaTables.romajiSingles);
}

Text LiteralHomophones(const Text& source) {
    return LiteralConvertReadings(source, kanaTables.homophonePairs, kanaTables.homophoneSingles);
}

// StripNonKana runs first, then each ASCII '(' and ')' is removed in its own pass.
Text LiteralStripFlow(const Text& source) {
    Text t = moxelu::StripNonKana(source);
    t = replaceText(t, "(", "");
    return replaceText(t, ")", "");
}

}  // namespace reference
