/*
 * Decodes and encodes UTF-8 one code point at a time and sorts code points into kanji, kana,
 * digits and Latin letters. The helpers that scan text step through it with DecodeAt, moving ahead
 * by the length it reports, so a malformed byte costs exactly one step. ToHiragana rewrites bytes
 * in place instead of decoding, which works because every katakana it changes is three bytes long
 * and keeps that length.
 */
#include "utf8_chars.h"

namespace moxelu::kanji {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

// text must hold a byte at `at`. If any check fails, length stays 1, so the caller tries again at
// the very next byte.
char32_t DecodeAt(std::string_view text, size_t at, size_t& length) {
    const auto first = static_cast<unsigned char>(text[at]);
    length = 1;
    if (first < 0x80) return first;
    size_t need;
    char32_t c, least;
    // C0, C1 and F5 to FF never begin a valid sequence, and neither does a lone continuation byte.
    if (first >= 0xC2 && first < 0xE0) {
        need = 2, c = first & 0x1F, least = 0x80;
    } else if (first >= 0xE0 && first < 0xF0) {
        need = 3, c = first & 0x0F, least = 0x800;
    } else if (first >= 0xF0 && first < 0xF5) {
        need = 4, c = first & 0x07, least = 0x10000;
    } else {
        return kReplacement;
    }
    // A sequence cut off by the end of the text counts as invalid.
    if (text.size() - at < need) return kReplacement;
    for (size_t i = 1; i < need; ++i) {
        const auto b = static_cast<unsigned char>(text[at + i]);
        if (!isContinuation(b)) return kReplacement;
        // Each continuation adds six bits: E3 81 82 gives 3, then 0xC1, then 0x3042.
        c = c << 6 | (b & 0x3F);
    }
    // Rejects overlong forms (E0 80 AF decodes to 0x2F, below 0x800), values past U+10FFFF and
    // surrogates.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
    length = need;
    return c;
}

bool IsKanji(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3134F) || (c >= 0x3005 && c <= 0x3007);
}

bool IsKana(char32_t c) {
    return (c >= 0x3041 && c <= 0x309F) || (c >= 0x30A1 && c <= 0x30FF && c != 0x30FB) ||
           (c >= 0x31F0 && c <= 0x31FF);
}

// No range check is made: 0x3042 gives E3 81 82.
std::string EncodeUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

bool IsDigit(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'０' && c <= U'９'); }

bool IsLatinLetter(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'Ａ' && c <= U'Ｚ') || (c >= U'ａ' && c <= U'ｚ');
}

// Steps back over continuation bytes and stops at 0. For "aあ" and end 4 it checks 3 and 2 and
// returns 1.
size_t LastCharStart(std::string_view text, size_t end) {
    if (end == 0) return 0;
    size_t at = end - 1;
    while (at > 0 && isContinuation(static_cast<unsigned char>(text[at]))) --at;
    return at;
}

// n separators give n + 1 fields, so empty text gives one empty field and a trailing separator
// gives a trailing empty one. The views point into `text`.
std::vector<std::string_view> SplitFields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    for (size_t at = 0;;) {
        const size_t next = text.find(separator, at);
        if (next == std::string_view::npos) {
            fields.push_back(text.substr(at));
            return fields;
        }
        fields.push_back(text.substr(at, next - at));
        at = next + 1;
    }
}

// Stops at the first non-kanji, and an invalid byte (U+FFFD) is one.
size_t LeadingKanjiLength(std::string_view text) {
    size_t end = 0, length;
    while (end < text.size() && IsKanji(DecodeAt(text, end, length))) end += length;
    return end;
}

bool HoldsKanji(std::string_view text) {
    for (size_t at = 0, length; at < text.size(); at += length)
        if (IsKanji(DecodeAt(text, at, length))) return true;
    return false;
}

bool IsAllKana(std::string_view text) {
    if (text.empty()) return false;
    for (size_t at = 0, length; at < text.size(); at += length)
        if (!IsKana(DecodeAt(text, at, length))) return false;
    return true;
}

std::string ToHiragana(std::string_view text) {
    std::string out(text);
    // ァ (E3 82 A1) .. ミ (E3 83 9F) and ム (E3 83 A0) .. ン (E3 83 B3): the
    // hiragana sits 0x60 code points lower.
    for (size_t at = 0; at + 2 < out.size(); ++at) {
        auto* p = reinterpret_cast<unsigned char*>(out.data() + at);
        // E3 only ever appears as a lead byte, so a one-byte step never matches inside a
        // character.
        if (p[0] != 0xE3) continue;
        if (p[1] == 0x82 && p[2] >= 0xA1 && p[2] <= 0xBF) {
            p[1] = 0x81, p[2] = static_cast<unsigned char>(p[2] - 0x20);  // ァ..タ to ぁ..た
        } else if (p[1] == 0x83 && p[2] >= 0x80 && p[2] <= 0x9F) {
            p[1] = 0x81, p[2] = static_cast<unsigned char>(p[2] + 0x20);  // ダ..ミ to だ..み
        } else if (p[1] == 0x83 && p[2] >= 0xA0 && p[2] <= 0xB3) {
            p[1] = 0x82, p[2] = static_cast<unsigned char>(p[2] - 0x20);  // ム..ン to む..ん
        } else {
            continue;
        }
        // Together with ++at this skips past the converted character. For example, ア (E3 82 A2)
        // becomes E3 81 82.
        at += 2;
    }
    return out;
}

}  // namespace moxelu::kanji
