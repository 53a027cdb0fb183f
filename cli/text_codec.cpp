#include "text_codec.h"

#include <algorithm>
#include <optional>

#include "cp936_map.h"

namespace moxelu::cli {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800, kLastSurrogate = 0xDFFF;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the UTF-8 sequence that a valid first byte begins.
size_t sequenceLength(unsigned char first) {
    if (first < 0x80) return 1;
    if (first < 0xE0) return 2;
    if (first < 0xF0) return 3;
    return 4;
}

// Validates the sequence at in[at] (a byte from 0x80 up) and gives its code
// point and length, or the reason why it is no character.
std::expected<char32_t, std::string> decodeSequence(std::string_view in, size_t at, size_t& length) {
    const auto first = static_cast<unsigned char>(in[at]);
    if (isContinuation(first)) return std::unexpected("stray continuation byte");
    if (first == 0xC0 || first == 0xC1) return std::unexpected("overlong encoding");
    if (first >= 0xF8) return std::unexpected("byte that never occurs in UTF-8");
    if (first >= 0xF5) return std::unexpected("code point beyond U+10FFFF");
    length = sequenceLength(first);
    char32_t cp = first & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if (at + i >= in.size() || !isContinuation(static_cast<unsigned char>(in[at + i])))
            return std::unexpected("truncated sequence");
        cp = cp << 6 | (static_cast<unsigned char>(in[at + i]) & 0x3F);
    }
    static constexpr char32_t kShortestFrom[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kShortestFrom[length]) return std::unexpected("overlong encoding");
    if (cp >= kFirstSurrogate && cp <= kLastSurrogate) return std::unexpected("encoded surrogate");
    if (cp > kLastCodePoint) return std::unexpected("code point beyond U+10FFFF");
    return cp;
}

// Writes cp as UTF-8 at out and returns the end.
char* putUtf8(char* out, char32_t cp) {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | cp >> 6);
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | cp >> 12);
        *out++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | cp >> 18);
        *out++ = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

}  // namespace

std::expected<Cp936Text, Utf8Error> Utf8ToCp936(std::string_view utf8) {
    Cp936Text result;
    std::optional<Utf8Error> error;
    const size_t start = utf8.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    // Every character takes no more bytes in code page 936 than in UTF-8.
    result.text.resize_and_overwrite(utf8.size() - start, [&](char* const begin, size_t) {
        char* out = begin;
        for (size_t at = start; at < utf8.size();) {
            const auto b = static_cast<unsigned char>(utf8[at]);
            if (b < 0x80) {
                *out++ = static_cast<char>(b);
                ++at;
                continue;
            }
            size_t length = 0;
            const auto cp = decodeSequence(utf8, at, length);
            if (!cp) {
                error = Utf8Error{at, cp.error()};
                return size_t{0};
            }
            if (const uint16_t code = CodePointToCp936(*cp)) {
                *out++ = static_cast<char>(code >> 8);
                *out++ = static_cast<char>(code & 0xFF);
            } else {
                *out++ = static_cast<char>(kPlaceholderLead);
                *out++ = static_cast<char>(kPlaceholderTrail);
                result.kept.append(utf8, at, length);
            }
            at += length;
        }
        return static_cast<size_t>(out - begin);
    });
    if (error) return std::unexpected(std::move(*error));
    return result;
}

std::string Cp936ToUtf8(std::string_view text, std::string_view kept) {
    std::string result;
    // A character of one or two bytes takes at most three in UTF-8, a broken
    // last byte three for U+FFFD; kept characters take what they took.
    const size_t bound = text.size() / 2 * 3 + 3 + kept.size();
    result.resize_and_overwrite(bound, [&](char* const begin, size_t) {
        char* out = begin;
        size_t nextKept = 0;
        for (size_t at = 0; at < text.size();) {
            const auto lead = static_cast<unsigned char>(text[at]);
            if (lead < 0x80) {
                *out++ = static_cast<char>(lead);
                ++at;
                continue;
            }
            if (at + 1 == text.size()) {  // a first byte whose second never comes
                out = putUtf8(out, kReplacement);
                break;
            }
            const auto trail = static_cast<unsigned char>(text[at + 1]);
            at += 2;
            if (lead == kPlaceholderLead && trail == kPlaceholderTrail && nextKept < kept.size()) {
                const size_t length =
                    std::min(sequenceLength(static_cast<unsigned char>(kept[nextKept])), kept.size() - nextKept);
                out = std::copy_n(kept.data() + nextKept, length, out);
                nextKept += length;
                continue;
            }
            const char32_t cp = Cp936ToCodePoint(lead, trail);
            out = putUtf8(out, cp ? cp : kReplacement);
        }
        return static_cast<size_t>(out - begin);
    });
    return result;
}

}  // namespace moxelu::cli
