// The strip flow against its three literal steps (the kana
// filter, then every "(" and every ")" removed), and the kana filter itself
// against its character rule.
#include <cstdint>

#include "fuzz_check.h"
#include "kana_filter.h"
#include "literal_conversion.h"

using moxelu::Text;

namespace {

// The filter's rule, character by character: bytes below 0x80 are one-byte
// characters and stay; a first byte 0xA4 or 0xA5 (hiragana and katakana rows)
// stays with its second byte; any other two-byte character goes whole; a
// first byte at the very end, whose second byte never comes, stays.
Text filteredByCharacters(const Text& t) {
    Text out;
    for (size_t p = 0; p < t.size();) {
        const auto c = static_cast<unsigned char>(t[p]);
        if (c < 0x80 || p + 1 == t.size()) {
            out += t[p];
            p += 1;
        } else {
            if (c == 0xA4 || c == 0xA5) out.append(t, p, 2);
            p += 2;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Text t = textOf(data, size);
    expectSame("the kana filter breaks its character rule", t, filteredByCharacters(t), moxelu::StripNonKana(t));
    const Text literal = reference::LiteralStripFlow(t);
    expectSame("the strip flow differs from its three passes", t, literal, moxelu::StripToKana(t));
    expectSame("the strip flow without wide steps differs from its three passes", t, literal,
               moxelu::StripToKana(t, moxelu::WideSteps::kOff));
    return 0;
}
