// UTF-8 text to code page 936 and back, for the converter's default encoding.
//
// A character that code page 936 cannot hold is replaced by a placeholder,
// the two bytes 0xA4 0x01, and kept aside; on the way back each placeholder
// becomes the kept character again, in order. No code page 936 text holds
// those bytes (0x01 is never a second byte), the conversion passes them on
// untouched as an unknown character of the hiragana row, neither kana nor
// space, and the kana filter keeps them for their first byte 0xA4.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace moxelu::cli {

inline constexpr unsigned char kPlaceholderLead = 0xA4;
inline constexpr unsigned char kPlaceholderTrail = 0x01;

struct Utf8Error {
    size_t offset;       // of the first byte of the bad sequence, counted from 0
    std::string reason;  // e.g. "truncated sequence"
};

struct Cp936Text {
    std::string text;  // code page 936 bytes, placeholders included
    std::string kept;  // the UTF-8 characters that the placeholders stand for, in order
};

// Decodes UTF-8, dropping a leading byte order mark, into code page 936.
// Needs LoadCp936Map() to have succeeded.
std::expected<Cp936Text, Utf8Error> Utf8ToCp936(std::string_view utf8);

// Encodes code page 936 bytes as UTF-8, putting the kept characters back in
// place of the placeholders. Bytes that are no character of the code page,
// and placeholders beyond the kept ones, become U+FFFD.
std::string Cp936ToUtf8(std::string_view text, std::string_view kept);

}  // namespace moxelu::cli
