// The reading conversion against the literal chain of 235
// whole-text replacements, the line-start pass and the trim: any difference,
// for any text, stops the fuzzer with both results in hex.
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
// Inputs up to this length also go through a third pair of reading tables.
constexpr size_t kLongestForOtherReadings = 512;

// Reading tables of another shape than the program's two, with what any
// reading may hold: readings longer than the engine copies in one move, and
// readings that begin with a full-width space (0xA1 0xA1) or a space. None
// is empty, and none holds a kana or a line break.
KanaTable pairReadings, singleReadings;

void makeOtherReadings() {
    for (size_t i = 0; i < kanaTables.romajiPairs.size(); ++i)
        pairReadings.push_back(kanaTables.romajiPairs[i] + kanaTables.homophonePairs[i]);
    for (size_t i = 0; i < kanaTables.romajiSingles.size(); ++i)
        singleReadings.push_back("\xA1\xA1" + kanaTables.romajiSingles[i] + "-" + kanaTables.homophoneSingles[i]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    moxelu::BuildKanaTables();
    makeOtherReadings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kLongestInput) return -1;
    const Text t = textOf(data, size);

    const Text romaji = reference::LiteralRomaji(t), homophones = reference::LiteralHomophones(t);
    expectSame("romaji differs from the literal conversion", t, romaji, moxelu::ConvertToRomaji(t));
    expectSame("homophones differ from the literal conversion", t, homophones, moxelu::ConvertToHomophones(t));
    // The quad and plain steps alone, as on a processor without wide steps.
    expectSame("romaji without wide steps differs from the literal conversion", t, romaji,
               moxelu::ConvertToRomaji(t, moxelu::WideSteps::kOff));
    expectSame("homophones without wide steps differ from the literal conversion", t, homophones,
               moxelu::ConvertToHomophones(t, moxelu::WideSteps::kOff));
    if (t.size() <= kLongestForOtherReadings)
        expectSame("other reading tables differ from the literal conversion", t,
                   reference::LiteralConvertReadings(t, pairReadings, singleReadings),
                   moxelu::ConvertReadings(t, pairReadings, singleReadings));
    return 0;
}
