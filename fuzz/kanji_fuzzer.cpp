// Reading kanji with the analyser, on any bytes: no crash, and the promises
// that hold for every text. Without kanji (and particles as written) a text
// reads as itself; valid UTF-8 reads as valid UTF-8; and furigana without
// the readings in parentheses that follow kanji is the text without them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_check.h"
#include "reader.h"
#include "utf8_chars.h"

using namespace moxelu::kanji;

namespace {

bool isUtf8(std::string_view text) {
    for (size_t at = 0, length; at < text.size(); at += length)
        if (DecodeAt(text, at, length) == 0xFFFD && length == 1) return false;
    return true;
}

// Kana in ASCII parentheses right after a kanji taken out.
std::string withoutReadings(std::string_view text) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        if (text[at] == '(' && !out.empty()) {
            size_t end = at + 1, length;
            while (end < text.size() && IsKana(DecodeAt(text, end, length))) end += length;
            size_t last = out.size() - 1;
            while (last > 0 && (static_cast<unsigned char>(out[last]) & 0xC0) == 0x80) --last;
            if (end > at + 1 && end < text.size() && text[end] == ')' && IsKanji(DecodeAt(out, last, length))) {
                at = end + 1;
                continue;
            }
        }
        out += text[at++];
    }
    return out;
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
    if (!HoldsKanji(input)) expectSame("text without kanji reads as itself", input, input, read);
    if (isUtf8(input)) {
        if (!isUtf8(read)) fail("reading is not UTF-8", input, "", read);
        if (!isUtf8(said)) fail("reading as said is not UTF-8", input, "", said);
        if (!isUtf8(furigana)) fail("furigana is not UTF-8", input, "", furigana);
    }
    expectSame("furigana without its readings", input, withoutReadings(input), withoutReadings(furigana));
    return 0;
}
