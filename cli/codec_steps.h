// One character of the UTF-8 <-> code page 936 codec at a time: the plain
// path is these steps alone, and the vector paths fall back on them wherever
// their many-at-a-time loops stop.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "cp936_map.h"
#include "placeholders.h"

namespace moxelu::cli {

#define MOXELU_CODEC_INLINE inline __attribute__((always_inline))

enum class Step { Done, NeedMore, Bad };

struct DecodeScan {
    const unsigned char* in;
    const unsigned char* end;
    char* out;
    std::string* kept;
    bool keepAll;        // keep characters that are no kana too (all but the strip flow)
    bool atEnd;          // no more input follows `end`
    const char* reason;  // why the character at `in` is no UTF-8, after Step::Bad
};

// Validates the sequence at s.in (a first byte from 0x80 up) and gives its
// code point and length; the checks go byte by byte, as the first bad byte
// decides the reason.
MOXELU_CODEC_INLINE Step readSequence(DecodeScan& s, char32_t& cp, size_t& length) {
    const unsigned char first = s.in[0];
    if ((first & 0xC0) == 0x80) return s.reason = "stray continuation byte", Step::Bad;
    if (first == 0xC0 || first == 0xC1) return s.reason = "overlong encoding", Step::Bad;
    if (first >= 0xF8) return s.reason = "byte that never occurs in UTF-8", Step::Bad;
    if (first >= 0xF5) return s.reason = "code point beyond U+10FFFF", Step::Bad;
    length = first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
    cp = first & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if (s.in + i >= s.end) {
            if (!s.atEnd) return Step::NeedMore;
            return s.reason = "truncated sequence", Step::Bad;
        }
        if ((s.in[i] & 0xC0) != 0x80) return s.reason = "truncated sequence", Step::Bad;
        cp = cp << 6 | (s.in[i] & 0x3F);
    }
    static constexpr char32_t kShortestFrom[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kShortestFrom[length]) return s.reason = "overlong encoding", Step::Bad;
    if (cp >= 0xD800 && cp <= 0xDFFF) return s.reason = "encoded surrogate", Step::Bad;
    if (cp > 0x10FFFF) return s.reason = "code point beyond U+10FFFF", Step::Bad;
    return Step::Done;
}

// The character at s.in, a first byte from 0x80 up, written as code page 936.
MOXELU_CODEC_INLINE Step decodeOne(DecodeScan& s, const uint16_t* codes) {
    const unsigned char b0 = s.in[0];
    // Three bytes, kana and hanzi among them, go straight to their code.
    if ((b0 & 0xF0) == 0xE0 && s.end - s.in >= 3 && (s.in[1] & 0xC0) == 0x80 && (s.in[2] & 0xC0) == 0x80) {
        const char32_t cp = (b0 & 0x0Fu) << 12 | (s.in[1] & 0x3Fu) << 6 | (s.in[2] & 0x3Fu);
        const uint16_t code = cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF) ? codes[cp] : 0;
        if (code != 0) {
            s.out[0] = static_cast<char>(code >> 8);
            s.out[1] = static_cast<char>(code & 0xFF);
            s.out += 2;
            s.in += 3;
            return Step::Done;
        }
    }
    char32_t cp = 0;
    size_t length = 0;
    const Step read = readSequence(s, cp, length);
    if (read != Step::Done) return read;
    const uint16_t code = cp < 0x10000 ? codes[cp] : 0;
    if (code != 0) {
        s.out[0] = static_cast<char>(code >> 8);
        s.out[1] = static_cast<char>(code & 0xFF);
    } else {
        const bool kana = IsKana(cp);
        s.out[0] = static_cast<char>(kana ? kKanaPlaceholderLead : kPlaceholderLead);
        s.out[1] = static_cast<char>(kPlaceholderTrail);
        if (kana || s.keepAll) s.kept->append(reinterpret_cast<const char*>(s.in), length);
    }
    s.out += 2;
    s.in += length;
    return Step::Done;
}

struct EncodeScan {
    const unsigned char* in;
    const unsigned char* end;
    char* out;
    const char* kept;
    const char* keptEnd;
};

// The kept character that a placeholder stands for, or U+FFFD when none is left.
MOXELU_CODEC_INLINE void putKept(EncodeScan& s) {
    if (s.kept == s.keptEnd) {
        std::memcpy(s.out, "\xEF\xBF\xBD", 3);
        s.out += 3;
        return;
    }
    const auto first = static_cast<unsigned char>(*s.kept);
    size_t length = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
    if (length > static_cast<size_t>(s.keptEnd - s.kept)) length = static_cast<size_t>(s.keptEnd - s.kept);
    std::memcpy(s.out, s.kept, length);
    s.out += length;
    s.kept += length;
}

// The character at s.in written as UTF-8; a first byte at the very end,
// whose second byte never comes, becomes U+FFFD.
MOXELU_CODEC_INLINE void encodeOne(EncodeScan& s, const uint32_t* utf8) {
    const unsigned char lead = s.in[0];
    if (lead < 0x80) {
        *s.out++ = static_cast<char>(lead);
        s.in += 1;
        return;
    }
    if (s.end - s.in < 2) {
        std::memcpy(s.out, "\xEF\xBF\xBD", 3);
        s.out += 3;
        s.in += 1;
        return;
    }
    const uint32_t bytes = utf8[static_cast<unsigned>(lead) << 8 | s.in[1]];
    s.in += 2;
    if (bytes == 0) return putKept(s);
    s.out[0] = static_cast<char>(bytes & 0xFF);
    s.out[1] = static_cast<char>(bytes >> 8 & 0xFF);
    s.out[2] = static_cast<char>(bytes >> 16 & 0xFF);  // past a two-byte character: overwritten next
    s.out += bytes >> 24;
}

}  // namespace moxelu::cli
