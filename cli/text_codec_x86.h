// The codec's vector loops for x86 processors, each compiled for its own
// instruction set and chosen at run time; they stop where the plain steps
// stop, with the scan left as those would leave it.
#pragma once

#include "codec_steps.h"

#if defined(__x86_64__) || defined(__i386__)
#define MOXELU_CODEC_X86 1
#else
#define MOXELU_CODEC_X86 0
#endif

#if MOXELU_CODEC_X86
namespace moxelu::cli {

// ASCII sixteen bytes at a time.
void DecodeSse2(DecodeScan& s, const uint16_t* codes);
void EncodeSse2(EncodeScan& s, const uint32_t* utf8);
// ASCII thirty-two bytes at a time, and runs of characters that the code
// page holds (kana, hanzi, punctuation) eight at a time, their codes taken
// from the tables by gathers: three-byte ones in decoding, two-byte ones in
// encoding.
void DecodeAvx2(DecodeScan& s, const uint16_t* codes);
void EncodeAvx2(EncodeScan& s, const uint32_t* utf8);
// Windows of 64 bytes of any mix of ASCII and the characters above, packed
// by masks with no branch per run (text_codec_avx512_*.cpp).
void DecodeAvx512(DecodeScan& s, const uint16_t* codes);
void EncodeAvx512(EncodeScan& s, const uint32_t* utf8);
// The same for the romaji conversion's way (romaji_utf8.h), sound UTF-8 in
// and the conversion's output back: they stop before a four-byte character
// and a code page 936 code, which the plain steps take
// (romaji_utf8_avx512.cpp). `crBeforeLf` and `dropCrs` as in romaji_utf8.h.
void DecodeForRomajiAvx512(DecodeScan& s, bool crBeforeLf);
void EncodeFromRomajiAvx512(EncodeScan& s, bool dropCrs);

}  // namespace moxelu::cli
#endif
