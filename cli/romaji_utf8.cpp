#include "romaji_utf8.h"

#include "codec_steps.h"
#include "cp936_map.h"
#include "text_codec_x86.h"

namespace moxelu::cli {

namespace {

// What the vector loops may write past the last byte they keep.
constexpr size_t kSlack = 128;

// The code page has the hiragana and katakana in Unicode's order: only these
// and the full-width space need their codes on the way in.
constexpr char32_t kFullWidthSpace = 0x3000;
constexpr char32_t kHiraganaFirst = 0x3041, kHiraganaLast = 0x3093;
constexpr char32_t kKatakanaFirst = 0x30A1, kKatakanaLast = 0x30F6;
constexpr uint16_t kHiraganaFirstCode = 0xA4A1, kKatakanaFirstCode = 0xA5A1, kFullWidthSpaceCode = 0xA1A1;

bool takesCode(char32_t cp) {
    return cp == kFullWidthSpace || (cp >= kHiraganaFirst && cp <= kHiraganaLast) ||
           (cp >= kKatakanaFirst && cp <= kKatakanaLast);
}

// The vector loop works the codes out from the code points; the tables,
// made from the system's own code page, must agree.
bool kanaWhereExpected() {
    const uint16_t* codes = Cp936CodeTable();
    for (char32_t cp = kHiraganaFirst; cp <= kHiraganaLast; ++cp)
        if (codes[cp] != kHiraganaFirstCode + (cp - kHiraganaFirst)) return false;
    for (char32_t cp = kKatakanaFirst; cp <= kKatakanaLast; ++cp)
        if (codes[cp] != kKatakanaFirstCode + (cp - kKatakanaFirst)) return false;
    return codes[kFullWidthSpace] == kFullWidthSpaceCode;
}

// One character of sound UTF-8 at s.in; NeedMore where the input ends within it.
Step decodeStep(DecodeScan& s, const uint16_t* codes, bool crBeforeLf) {
    const unsigned char b0 = s.in[0];
    if (b0 < 0x80) {
        if (crBeforeLf && b0 == '\n') *s.out++ = '\r';
        *s.out++ = static_cast<char>(*s.in++);
        return Step::Done;
    }
    const ptrdiff_t length = b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
    if (s.end - s.in < length) return s.atEnd ? decodeOne(s, codes) : Step::NeedMore;
    if (length == 4) return decodeOne(s, codes);
    s.out[0] = static_cast<char>(b0);
    s.out[1] = static_cast<char>(s.in[1]);
    if (length == 2) {
        s.out += 2;
        s.in += 2;
        return Step::Done;
    }
    const char32_t cp = (b0 & 0x0Fu) << 12 | (s.in[1] & 0x3Fu) << 6 | (s.in[2] & 0x3Fu);
    if (takesCode(cp)) {
        s.out[0] = static_cast<char>(codes[cp] >> 8);
        s.out[1] = static_cast<char>(codes[cp] & 0xFF);
        s.out += 2;
    } else {
        s.out[2] = static_cast<char>(kCarriedLead);
        s.out[3] = static_cast<char>(s.in[2]);
        s.out += 4;
    }
    s.in += 3;
    return Step::Done;
}

// One character of the conversion's output at s.in.
void encodeStep(EncodeScan& s, const uint32_t* utf8, bool dropCrs) {
    const unsigned char lead = s.in[0];
    if (dropCrs && lead == '\r') {
        ++s.in;
        return;
    }
    if (lead < 0xC0 || s.end - s.in < 2) return encodeOne(s, utf8);
    if (lead == kCarriedLead) {
        *s.out++ = static_cast<char>(s.in[1]);
    } else {
        s.out[0] = static_cast<char>(lead);
        s.out[1] = static_cast<char>(s.in[1]);
        s.out += 2;
    }
    s.in += 2;
}

}  // namespace

bool RomajiKeepsUtf8(CodecPath path) {
    static const bool expected = kanaWhereExpected();
    return path == CodecPath::Avx512 && CodecPathRuns(path) && expected;
}

Utf8Decoded DecodeForRomaji(std::string_view utf8, bool atEnd, CodecPath path, std::string& text, std::string& kept,
                            bool crBeforeLf) {
    Utf8Decoded result{0, std::nullopt};
    const size_t before = text.size();
    // A three-byte character takes four bytes, and none takes more in
    // proportion. Input changed since its check may take up to two bytes a
    // byte: a lane of the vector loop gives no more, and the plain step less.
    text.resize_and_overwrite(before + 2 * utf8.size() + 4 + kSlack, [&](char* const begin, size_t) {
        const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
        DecodeScan s{in, in + utf8.size(), begin + before, &kept, true, atEnd, nullptr};
        const uint16_t* codes = Cp936CodeTable();
        while (s.in < s.end) {
#if MOXELU_CODEC_X86
            if (path == CodecPath::Avx512) {
                DecodeForRomajiAvx512(s, crBeforeLf);
                if (s.in == s.end) break;
            }
#endif
            if (decodeStep(s, codes, crBeforeLf) != Step::Done) break;
        }
        result.used = static_cast<size_t>(s.in - in);
        if (s.reason) result.error = Utf8Error{result.used, s.reason};
        return static_cast<size_t>(s.out - begin);
    });
    return result;
}

void EncodeFromRomaji(std::string_view text, std::string_view kept, size_t& keptAt, CodecPath path, std::string& out,
                      bool dropCrs) {
    const size_t before = out.size();
    out.resize_and_overwrite(before + 2 * text.size() + 3 + kSlack, [&](char* const begin, size_t) {
        const auto* in = reinterpret_cast<const unsigned char*>(text.data());
        EncodeScan s{in, in + text.size(), begin + before, kept.data() + keptAt, kept.data() + kept.size()};
        const uint32_t* utf8 = Cp936Utf8Table();
        while (s.in < s.end) {
#if MOXELU_CODEC_X86
            if (path == CodecPath::Avx512) {
                EncodeFromRomajiAvx512(s, dropCrs);
                if (s.in == s.end) break;
            }
#endif
            encodeStep(s, utf8, dropCrs);
        }
        keptAt = static_cast<size_t>(s.kept - kept.data());
        return static_cast<size_t>(s.out - begin);
    });
}

}  // namespace moxelu::cli
