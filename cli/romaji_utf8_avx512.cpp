// The romaji conversion's way in and out of UTF-8 (romaji_utf8.h), AVX-512
// blocks of 64 bytes: a byte a lane, each giving no byte, one, or two.
#include "romaji_utf8.h"
#include "text_codec_avx512.h"

#if MOXELU_CODEC_X86

#include <algorithm>
#include <array>

namespace moxelu::cli {

using namespace avx512;

namespace {

// Lanes `from` to from + 31 of two registers, paired byte by byte into the
// two-byte lanes that putLanes packs.
constexpr std::array<unsigned char, 64> pairIndex(unsigned from) {
    std::array<unsigned char, 64> index{};
    for (unsigned i = 0; i < 32; ++i) {
        index[2 * i] = static_cast<unsigned char>(from + i);
        index[2 * i + 1] = static_cast<unsigned char>(from + i + 64);
    }
    return index;
}
alignas(64) constexpr std::array<unsigned char, 64> kPairFirstHalf = pairIndex(0), kPairSecondHalf = pairIndex(32);

MOXELU_AVX512 inline __m512i bytes(int b) { return _mm512_set1_epi8(static_cast<char>(b)); }

}  // namespace

// Each block takes the characters that lie wholly in it, up to the first of
// four bytes. A lane gives its own byte but for: a kana's or the full-width
// space's first byte (its code's first), second byte (its code's second) and
// third byte (nothing); the third byte of any other three-byte character
// (kCarriedLead, then the byte); with kCrBeforeLf, an LF (CR, then the LF).
template <bool kCrBeforeLf>
MOXELU_AVX512 void decodeForRomaji(DecodeScan& scan) {
    DecodeScan s = scan;
    // The constants stay in registers: rebuilt in the loop, each would cost
    // a broadcast on the port that the masks and packing need.
    __m512i firstHalf = _mm512_load_si512(kPairFirstHalf.data()), secondHalf = _mm512_load_si512(kPairSecondHalf.data());
    __m512i x03 = bytes(0x03), x3F = bytes(0x3F), x41 = bytes(0x41), x52 = bytes(0x93 - 0x41), xA1 = bytes(0xA1),
            x55 = bytes(0xF6 - 0xA1), x60 = bytes(0x60), x80 = bytes(0x80), xA4 = bytes(0xA4), xA5 = bytes(0xA5),
            xE0 = bytes(0xE0), xE3 = bytes(0xE3), xF0 = bytes(0xF0), xFC = bytes(0xFC), carriedLead = bytes(kCarriedLead),
            lf = bytes('\n'), cr = bytes('\r');
    asm("" : "+v"(firstHalf), "+v"(secondHalf), "+v"(x03), "+v"(x3F), "+v"(x41), "+v"(x52), "+v"(xA1), "+v"(x55));
    asm("" : "+v"(x60), "+v"(x80), "+v"(xA4), "+v"(xA5), "+v"(xE0), "+v"(xE3), "+v"(xF0), "+v"(xFC), "+v"(carriedLead));
    while (s.end - s.in >= 66) {
        const __m512i v = _mm512_loadu_si512(s.in);
        // An LF's lane gives CR LF, as a carried byte's gives two.
        const uint64_t lfs = kCrBeforeLf ? _mm512_cmpeq_epi8_mask(v, lf) : 0;
        if ((_mm512_movepi8_mask(v) | lfs) == 0) {
            _mm512_storeu_si512(s.out, v);
            s.in += 64;
            s.out += 64;
            continue;
        }
        const __m512i next = _mm512_loadu_si512(s.in + 1), afterNext = _mm512_loadu_si512(s.in + 2);
        // A character that the block's end cuts waits for the next block; a
        // four-byte one (lead from 0xF0 up) is left to the plain step.
        // Worked out without a branch, which would often guess wrong.
        const unsigned threeByteAt62 = (s.in[62] & 0xF0) == 0xE0, leadAt63 = s.in[63] >= 0xC0;
        const unsigned cut = 64 - 2 * threeByteAt62 - (leadAt63 & (threeByteAt62 ^ 1));
        const unsigned take = std::min(cut, static_cast<unsigned>(_tzcnt_u64(_mm512_cmpge_epu8_mask(v, xF0))));
        if (take == 0) break;
        const uint64_t threeByte = _mm512_cmpeq_epi8_mask(_mm512_and_si512(v, xF0), xE0);
        // U+3000 to U+30FF: 0xE3, then 0x80 to 0x83. A character's place in
        // that row (its code point's low byte) comes from its second and
        // third bytes.
        const uint64_t row = _mm512_cmpeq_epi8_mask(v, xE3) & _mm512_cmpeq_epi8_mask(_mm512_and_si512(next, xFC), x80);
        const __m512i place = _mm512_ternarylogic_epi32(_mm512_slli_epi16(_mm512_and_si512(next, x03), 6), afterNext, x3F, 0xF8);
        const uint64_t hiragana = row & _mm512_cmple_epu8_mask(_mm512_sub_epi8(place, x41), x52);
        const uint64_t katakana = row & _mm512_cmple_epu8_mask(_mm512_sub_epi8(place, xA1), x55);
        const uint64_t space = row & _mm512_testn_epi8_mask(place, place);
        const uint64_t coded = hiragana | katakana | space;
        const uint64_t carried = (threeByte & ~coded) << 2;
        // At a second byte, its character's place; the code's second byte is
        // that place for katakana (0xA5A1 is U+30A1) and 0x60 on for hiragana.
        const __m512i secondPlace = _mm512_ternarylogic_epi32(_mm512_slli_epi16(_mm512_and_si512(v, x03), 6), next, x3F, 0xF8);
        __m512i low = _mm512_mask_mov_epi8(v, hiragana, xA4);
        low = _mm512_mask_mov_epi8(low, katakana, xA5);
        low = _mm512_mask_mov_epi8(low, space | space << 1, xA1);
        low = _mm512_mask_mov_epi8(low, katakana << 1, secondPlace);
        low = _mm512_mask_add_epi8(low, hiragana << 1, secondPlace, x60);
        low = _mm512_mask_mov_epi8(low, carried, carriedLead);
        if (kCrBeforeLf) low = _mm512_mask_mov_epi8(low, lfs, cr);
        const uint64_t taken = below(take);
        const uint64_t keepLow = taken & ~(coded << 2), keepHigh = taken & (carried | lfs);
        s.out += putLanes(s.out, _mm512_permutex2var_epi8(low, firstHalf, v), keepLow, keepHigh);
        s.out += putLanes(s.out, _mm512_permutex2var_epi8(low, secondHalf, v), keepLow >> 32, keepHigh >> 32);
        s.in += take;
    }
    scan = s;
}

// Each block takes the characters that lie wholly in it, up to the first
// code page 936 code (a first byte below 0xC0): its bytes but the
// kCarriedLead ones, and with kDropCrs the CRs. In a run of bytes from 0x80 up, first and second bytes
// alternate from the run's start, as in the codec's encoding.
template <bool kDropCrs>
MOXELU_AVX512 void encodeFromRomaji(EncodeScan& scan) {
    EncodeScan s = scan;
    while (s.end - s.in >= 64) {
        const __m512i v = _mm512_loadu_si512(s.in);
        const uint64_t high = _mm512_movepi8_mask(v);
        const uint64_t crs = kDropCrs ? _mm512_cmpeq_epi8_mask(v, bytes('\r')) : 0;
        if ((high | crs) == 0) {
            _mm512_storeu_si512(s.out, v);
            s.in += 64;
            s.out += 64;
            continue;
        }
        const uint64_t runStarts = high & ~(high << 1);
        const uint64_t oddRuns = high & ~(high + (runStarts & kOdd));
        const uint64_t leads = (high & ~oddRuns & kEven) | (oddRuns & kOdd);
        const uint64_t stops = (leads & _mm512_cmplt_epu8_mask(v, bytes(0xC0))) | (leads & uint64_t{1} << 63);
        const unsigned take = stops == 0 ? 64 : static_cast<unsigned>(_tzcnt_u64(stops));
        if (take == 0) break;
        const uint64_t keep = below(take) & ~(leads & _mm512_cmpeq_epi8_mask(v, bytes(kCarriedLead))) & ~crs;
        _mm512_storeu_si512(s.out, _mm512_maskz_compress_epi8(keep, v));
        s.out += _mm_popcnt_u64(keep);
        s.in += take;
    }
    scan = s;
}

void DecodeForRomajiAvx512(DecodeScan& s, bool crBeforeLf) {
    crBeforeLf ? decodeForRomaji<true>(s) : decodeForRomaji<false>(s);
}

void EncodeFromRomajiAvx512(EncodeScan& s, bool dropCrs) {
    dropCrs ? encodeFromRomaji<true>(s) : encodeFromRomaji<false>(s);
}

}  // namespace moxelu::cli

#endif
