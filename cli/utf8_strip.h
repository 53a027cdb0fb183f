// The strip flow straight over UTF-8 held whole and checked: it keeps a
// character or drops it, by what it would be in code page 936, without
// decoding the text and encoding the result again.
#pragma once

#include <string>
#include <string_view>

#include "codec_path.h"

namespace moxelu::cli {

// Whether StripUtf8 gives what the strip flow over the decoded text gives:
// every character it keeps must come back from code page 936 as it went in.
bool Utf8StripExact();

// Appends to `out` the characters of `utf8`, sound UTF-8, that the strip
// flow keeps: ASCII but for the parentheses, and the kana, those that code
// page 936 lacks included. The AVX-512 path takes 64 bytes at a time, the
// AVX2 one 32, the others a character at a time.
void StripUtf8(std::string_view utf8, std::string& out, CodecPath path = BestCodecPath());

}  // namespace moxelu::cli
