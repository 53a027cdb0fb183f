// The one-pass reading conversion against the literal chain of 235
// whole-text replacements, the line-start pass and the trim: any difference,
// for any text, stops the fuzzer with both results in hex.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "kana_tables.h"
#include "literal_conversion.h"
#include "reading.h"

using moxelu::KanaTable;
using moxelu::kanaTables;
using moxelu::Text;

namespace {

// The literal chain costs 235 passes over the text; longer inputs only slow the search.
constexpr size_t kLongestInput = 4096;

// Reading tables shorter than the kana tables: the rows beyond read as the
// empty text, so a kana can vanish between a line break and the space after it.
KanaTable firstRows(const KanaTable& table, size_t rows) {
    return KanaTable(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(std::min(rows, table.size())));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    moxelu::BuildKanaTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kLongestInput) return -1;
    const Text t = textOf(data, size);

    expectSame("romaji differs from the literal conversion", t, reference::LiteralRomaji(t),
               moxelu::ConvertToRomaji(t));
    expectSame("homophones differ from the literal conversion", t, reference::LiteralHomophones(t),
               moxelu::ConvertToHomophones(t));

    // Any reading tables that hold no kana and no line break convert alike:
    // homophone syllables with romaji kana, and tables cut short.
    static const KanaTable shortPairs = firstRows(kanaTables.homophonePairs, 20);
    static const KanaTable shortSingles = firstRows(kanaTables.romajiSingles, 50);
    expectSame("mixed, shortened reading tables differ from the literal conversion", t,
               reference::LiteralConvertReadings(t, shortPairs, shortSingles),
               moxelu::ConvertReadings(t, shortPairs, shortSingles));
    return 0;
}
