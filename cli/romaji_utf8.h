// UTF-8 through the romaji conversion with next to no decoding.
//
// Romaji replaces kana and passes every other character through untouched,
// so only the kana and the full-width space (which the conversion trims)
// need their code page 936 codes. Every other character goes in as its own
// UTF-8 bytes, which the conversion takes as two-byte characters that are
// neither kana nor space: a two-byte one as it is, a three-byte one as its
// first two bytes and then kCarriedLead before its last. Four-byte ones go
// as the codec takes them: a placeholder, the character kept aside. On the
// way back, the kCarriedLead bytes go and code page 936 codes go through the
// codec's table, so the output is the same bytes as decoding, converting and
// encoding by the codec give.
//
// Only for sound UTF-8 (checked before) and the romaji conversion: the
// homophones write hanzi, whose codes would read as UTF-8 bytes here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "codec_path.h"
#include "text_codec.h"

namespace moxelu::cli {

// The lead that carries a three-byte character's last byte; no UTF-8 and
// no code page 936 code holds that byte.
inline constexpr unsigned char kCarriedLead = 0xFF;

// Whether the converter takes this way on the path: where it has its vector
// loops, and the code page's kana lie where they expect.
bool RomajiKeepsUtf8(CodecPath path);

// Appends the conversion's input for the whole characters at the start of
// sound UTF-8 (all of it when `atEnd`), characters the code page cannot hold
// to `kept`. Any path runs: AVX-512 by its loop, the others by the plain one.
// Input that is not sound after all (a file changed after its check) gives
// no fault but odd characters, or at worst the fault where the codec's own
// step takes over: it never goes unnoticed that nothing more was taken.
// With `crBeforeLf`, each LF goes in as CR LF, a line break of the window's
// kind, for a text that holds no CR of its own.
Utf8Decoded DecodeForRomaji(std::string_view utf8, bool atEnd, CodecPath path, std::string& text, std::string& kept,
                            bool crBeforeLf = false);

// Appends the romaji conversion's output of such input to `out` as UTF-8,
// each placeholder as the kept character from keptAt on; with `dropCrs`, with
// no CR, as for a text whose CRs were all added on the way in.
void EncodeFromRomaji(std::string_view text, std::string_view kept, size_t& keptAt, CodecPath path, std::string& out,
                      bool dropCrs = false);

}  // namespace moxelu::cli
