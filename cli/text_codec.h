// UTF-8 text to code page 936 and back, for the converter's default encoding.
//
// A character that code page 936 cannot hold becomes a placeholder and is
// kept aside (see placeholders.h); on the way back each placeholder becomes
// the next kept character again. Both directions go a piece at a time, so
// that a long text streams through them, and take a path (codec_path.h):
// every path gives the same bytes.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "codec_path.h"
#include "placeholders.h"

namespace moxelu::cli {

struct Utf8Error {
    size_t offset;       // of the first byte of the bad sequence, counted from 0
    std::string reason;  // e.g. "truncated sequence"
};

struct Cp936Text {
    std::string text;  // code page 936 bytes, placeholders included
    std::string kept;  // the UTF-8 characters that the placeholders stand for, in order
};

struct Utf8Decoded {
    size_t used;                     // input bytes decoded: whole characters
    std::optional<Utf8Error> error;  // at an offset from the piece's start
};

// Decodes the whole characters at the start of `utf8`, appending them to
// `text` as code page 936 and the characters that it cannot hold to `kept`
// (only those that are kana unless `keepAll`: the strip flow drops the
// others). Stops before a sequence that the piece ends within, unless
// `atEnd`, where that sequence is truncated. A byte order mark is left to
// the caller.
Utf8Decoded DecodeUtf8(std::string_view utf8, bool atEnd, bool keepAll, CodecPath path, std::string& text,
                       std::string& kept);

// Appends code page 936 bytes to `out` as UTF-8, each placeholder as the
// kept character from keptAt on, which it moves past. Bytes that are no
// character of the code page, and placeholders beyond the kept ones, become
// U+FFFD.
void EncodeCp936(std::string_view text, std::string_view kept, size_t& keptAt, CodecPath path, std::string& out);

// A whole text: decodes UTF-8, dropping a leading byte order mark.
std::expected<Cp936Text, Utf8Error> Utf8ToCp936(std::string_view utf8, CodecPath path = BestCodecPath());

// A whole text back to UTF-8.
std::string Cp936ToUtf8(std::string_view text, std::string_view kept, CodecPath path = BestCodecPath());

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace moxelu::cli
