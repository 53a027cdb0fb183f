// Reading kanji with the analyser, on any bytes: no crash, and the promises
// that hold for every text. Without kanji or digits counted in kana (3つ),
// and with particles as written, a text reads as itself; valid UTF-8 reads as valid UTF-8; and furigana without
// the readings in parentheses that follow kanji is the text without them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_check.h"
#include "numbers.h"
#include "reader.h"
#include "utf8_chars.h"
#include "without_readings.h"

using namespace moxelu::kanji;

namespace {

bool isUtf8(std::string_view text) {
    for (size_t at = 0, length; at < text.size(); at += length)
        if (DecodeAt(text, at, length) == 0xFFFD && length == 1) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool opened = [] {
        if (auto ok = OpenAnalyser(); !ok) {
            std::fprintf(stderr, "%s\n", ok.error().c_str());
            std::abort();
        }
        return true;
    }();
    (void)opened;
    const std::string input(reinterpret_cast<const char*>(data), size);

    const std::string read = ReadKanji(input, {});
    const std::string said = ReadKanji(input, {nullptr, true});
    const std::string furigana = AddFurigana(input, {});
    if (!HoldsKanji(input) && !HoldsCountedDigits(input)) expectSame("text without kanji reads as itself", input, input, read);
    if (isUtf8(input)) {
        if (!isUtf8(read)) fail("reading is not UTF-8", input, "", read);
        if (!isUtf8(said)) fail("reading as said is not UTF-8", input, "", said);
        if (!isUtf8(furigana)) fail("furigana is not UTF-8", input, "", furigana);
    }
    expectSame("furigana without its readings", input, WithoutReadings(input), WithoutReadings(furigana));
    return 0;
}
