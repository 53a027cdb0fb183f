// The one-pass reading conversion against the literal chain of 235
// whole-text replacements, the line-start pass and the trim: any difference,
// for any text, stops the fuzzer with both results in hex.
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "kana_tables.h"
#include "literal_conversion.h"
#include "reading.h"

using moxelu::Text;

namespace {

// The literal chain costs 235 passes over the text; longer inputs only slow the search.
constexpr size_t kLongestInput = 4096;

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
    return 0;
}
