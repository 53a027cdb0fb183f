// UTF-8 to code page 936, AVX-512 blocks of 64 bytes.
#include "text_codec_avx512.h"

#if MOXELU_CODEC_X86

namespace moxelu::cli {

using namespace avx512;

namespace {

// Which byte of two code page 936 codes, gathered in 32-bit lanes, goes
// where when their low 16 bits are packed with the first and second bytes
// swapped: the lead goes out first.
alignas(64) constexpr unsigned char kSwappedCodes[64] = {
    1,  0,  5,  4,  9,  8,  13,  12,  17,  16,  21,  20,  25,  24,  29,  28,  33,  32,  37,  36, 41, 40,
    45, 44, 49, 48, 53, 52, 57,  56,  61,  60,  65,  64,  69,  68,  73,  72,  77,  76,  81,  80, 85, 84,
    89, 88, 93, 92, 97, 96, 101, 100, 105, 104, 109, 108, 113, 112, 117, 116, 121, 120, 125, 124};

// The codes of U+3000 to U+30FF (CJK punctuation, hiragana, katakana), the
// bulk of Japanese text, held in registers as their first and second bytes
// apart: a lookup there is four byte permutes, where a gather from the
// table takes far longer.
struct KanaBlock {
    __m512i first[4], second[4];

    MOXELU_AVX512 explicit KanaBlock(const uint16_t* codes) {
        for (int i = 0; i < 4; ++i) {
            const __m512i low = _mm512_loadu_si512(codes + 0x3000 + 64 * i);
            const __m512i high = _mm512_loadu_si512(codes + 0x3000 + 64 * i + 32);
            first[i] = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi16_epi8(_mm512_srli_epi16(low, 8))),
                                          _mm512_cvtepi16_epi8(_mm512_srli_epi16(high, 8)), 1);
            second[i] =
                _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi16_epi8(low)), _mm512_cvtepi16_epi8(high), 1);
        }
    }

    // Each 16-bit lane's code by the low byte of its code point, its first
    // byte in the lane's low byte, as they go out.
    MOXELU_AVX512 __m512i lookUp(__m512i cp) const {
        const __m512i index =
            _mm512_mullo_epi16(_mm512_and_si512(cp, _mm512_set1_epi16(0xFF)), _mm512_set1_epi16(0x0101));
        const __mmask64 upper = _mm512_movepi8_mask(index);
        const __m512i firsts = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(first[0], index, first[1]),
                                                      _mm512_permutex2var_epi8(first[2], index, first[3]));
        const __m512i seconds = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(second[0], index, second[1]),
                                                       _mm512_permutex2var_epi8(second[2], index, second[3]));
        return _mm512_mask_blend_epi8(kOdd, firsts, seconds);
    }
};

// Thirty-two characters of a decoding window `v`, followed by `next`, lanes
// 32 * half on, `at` holding where each begins: each one's code page 936
// bytes as they go out, in a 16-bit lane, the code's bytes for a three-byte
// one (lanes set in `threeByte`), its own byte for ASCII. Sets the lanes
// whose code is 0 (no character of the code page), an overlong form or a
// surrogate in `missing`.
template <unsigned half>
MOXELU_AVX512 inline __m512i decodeLanes(__m512i v, __m512i next, __m512i at, uint64_t threeByte,
                                         const KanaBlock& kanaBlock, const uint16_t* codes, uint64_t& missing) {
    const auto leads = static_cast<__mmask32>(threeByte >> 32 * half);
    const __m512i start = _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(at, half));
    const __m512i firstTwo = _mm512_permutex2var_epi8(
        v, _mm512_or_si512(start, _mm512_slli_epi16(_mm512_add_epi16(start, _mm512_set1_epi16(1)), 8)), next);
    if (leads == 0) return firstTwo;
    const __m512i third = _mm512_permutex2var_epi8(v, _mm512_add_epi16(start, _mm512_set1_epi16(2)), next);
    const __m512i cp =
        _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi16(firstTwo, 12),
                                        _mm512_and_si512(_mm512_srli_epi16(firstTwo, 2), _mm512_set1_epi16(0x0FC0))),
                        _mm512_and_si512(third, _mm512_set1_epi16(0x3F)));
    const __mmask32 bad = _mm512_mask_cmplt_epu16_mask(leads, cp, _mm512_set1_epi16(0x800)) |
                          _mm512_mask_cmpeq_epi16_mask(leads, _mm512_and_si512(cp, _mm512_set1_epi16(short(0xF800))),
                                                       _mm512_set1_epi16(short(0xD800)));
    // Kana and CJK punctuation from registers; the rest, packed into as few
    // lanes as there are, gathered from the table. A four-byte read at each
    // code point: the table has room after its last.
    const __mmask32 others = leads & ~_mm512_cmpeq_epi16_mask(_mm512_srli_epi16(cp, 8), _mm512_set1_epi16(0x30));
    const __m512i packed = _mm512_maskz_compress_epi16(others, cp);
    const uint64_t gathered = below(_mm_popcnt_u32(others));
    const __m512i low = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), static_cast<__mmask16>(gathered),
                                                    _mm512_cvtepu16_epi32(_mm512_castsi512_si256(packed)), codes, 2);
    const __m512i high =
        gathered >> 16 == 0
            ? _mm512_setzero_si512()
            : _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), static_cast<__mmask16>(gathered >> 16),
                                          _mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(packed, 1)), codes, 2);
    const __m512i code = _mm512_mask_expand_epi16(
        kanaBlock.lookUp(cp), others, _mm512_permutex2var_epi8(low, _mm512_load_si512(kSwappedCodes), high));
    missing |= uint64_t{bad | _mm512_mask_testn_epi16_mask(leads, code, code)} << 32 * half;
    return _mm512_mask_blend_epi16(leads, firstTwo, code);
}

// Takes the whole characters of ASCII and three-byte UTF-8 at s.in, in a
// window of 64 bytes `v` (`inside` marks those inside the input), up to the
// first that is anything else or is cut by the window's end: writes them at
// s.out. Returns where the first of them that maps to no code (or is an
// overlong form or a surrogate) begins, 0 when there is nothing to take, and
// 64 when all went well. Where the scan moves on depends on the bytes alone,
// not on the table, so the next window need not wait for this one's gathers:
// the caller takes the scan back in the rare other case.
MOXELU_AVX512 inline unsigned decodeWindow(DecodeScan& s, __m512i v, uint64_t inside, const KanaBlock& kanaBlock,
                                           const uint16_t* codes) {
    const uint64_t high = _mm512_movepi8_mask(v);
    const uint64_t leads =
        _mm512_cmpeq_epi8_mask(_mm512_and_si512(v, _mm512_set1_epi8(char(0xF0))), _mm512_set1_epi8(char(0xE0)));
    const uint64_t continuations =
        _mm512_cmpeq_epi8_mask(_mm512_and_si512(v, _mm512_set1_epi8(char(0xC0))), _mm512_set1_epi8(char(0x80)));
    const uint64_t follows = leads << 1 | leads << 2;
    // Any other byte from 0x80 up, a lead not followed by two continuations,
    // or the input's end.
    const uint64_t stops = (high & ~leads & ~follows) | (follows & ~continuations) | ~inside;
    const uint64_t valid = below(_tzcnt_u64(stops));
    const uint64_t cutLeads = leads & valid & ~(valid >> 2);
    const uint64_t taken = _tzcnt_u64(stops | cutLeads);
    const uint64_t starts = (~high | leads) & below(taken);
    if (starts == 0) return 0;
    const uint64_t count = _mm_popcnt_u64(starts);
    const uint64_t threeByte = _pext_u64(leads, starts);

    // Where each character begins, a lane each.
    const __m512i at = _mm512_maskz_compress_epi8(starts, iota());
    uint64_t missing = 0;
    s.out += putLanes(s.out, decodeLanes<0>(v, v, at, threeByte, kanaBlock, codes, missing), below(count), threeByte);
    if (count > 32)
        s.out += putLanes(s.out, decodeLanes<1>(v, v, at, threeByte, kanaBlock, codes, missing), below(count) >> 32,
                          threeByte >> 32);
    s.in += taken;
    missing &= below(count);
    return missing == 0 ? 64 : static_cast<unsigned>(_tzcnt_u64(_pdep_u64(missing & -missing, starts)));
}

// Blocks of 64 bytes one after another, from s.in (a character start) on
// while 128 bytes are left: a block takes every character that begins in
// it, one that runs past its end included, and the next block passes over
// that character's continuation bytes. As no block waits to learn where the
// one before it ended, several are under way at once. Stops at a block that
// holds anything else (other UTF-8 lengths, a fault, a character without a
// code), with s.in at the character start where it begins.
MOXELU_AVX512 inline void decodeBlocks(DecodeScan& s, const KanaBlock& kanaBlock, const uint16_t* codes) {
    const unsigned char* at = s.in;
    uint64_t passed = 0;  // continuation bytes at `at` of the last block's last character
    while (s.end - at >= 128) {
        const __m512i v = _mm512_loadu_si512(at);
        const uint64_t high = _mm512_movepi8_mask(v);
        if (high == 0) {
            _mm512_storeu_si512(s.out, v);
            s.out += 64;
            at += 64;
            continue;
        }
        const __m512i next = _mm512_loadu_si512(at + 64);
        const __m512i lead = _mm512_set1_epi8(char(0xE0)), continuation = _mm512_set1_epi8(char(0x80));
        const uint64_t leads = _mm512_cmpeq_epi8_mask(_mm512_and_si512(v, _mm512_set1_epi8(char(0xF0))), lead);
        const __m512i top = _mm512_set1_epi8(char(0xC0));
        const uint64_t continuations = _mm512_cmpeq_epi8_mask(_mm512_and_si512(v, top), continuation);
        const uint64_t nextContinuations = _mm512_cmpeq_epi8_mask(_mm512_and_si512(next, top), continuation);
        const uint64_t follows = leads << 1 | leads << 2 | passed;
        const uint64_t followsPast = leads >> 62 | leads >> 63;  // in the next block
        if (((high & ~leads & ~follows) | (follows & ~continuations) | (followsPast & ~nextContinuations)) != 0) break;
        const uint64_t starts = ~high | leads;
        const uint64_t count = _mm_popcnt_u64(starts);
        const uint64_t threeByte = _pext_u64(leads, starts);
        const __m512i from = _mm512_maskz_compress_epi8(starts, iota());
        uint64_t missing = 0;
        char* out = s.out;
        out +=
            putLanes(out, decodeLanes<0>(v, next, from, threeByte, kanaBlock, codes, missing), below(count), threeByte);
        if (count > 32)
            out += putLanes(out, decodeLanes<1>(v, next, from, threeByte, kanaBlock, codes, missing),
                            below(count) >> 32, threeByte >> 32);
        if ((missing & below(count)) != 0) break;
        s.out = out;
        passed = followsPast;
        at += 64;
    }
    s.in = at + _mm_popcnt_u64(passed);
}

}  // namespace

MOXELU_AVX512 void DecodeAvx512(DecodeScan& scan, const uint16_t* codes) {
    DecodeScan s = scan;
    const KanaBlock kanaBlock(codes);
    while (s.in < s.end) {
        decodeBlocks(s, kanaBlock, codes);
        if (s.in == s.end) break;
        const uint64_t inside = insideOf(s.in, s.end);
        const __m512i v = _mm512_maskz_loadu_epi8(inside, s.in);
        if (~inside == 0 && _mm512_movepi8_mask(v) == 0) {
            _mm512_storeu_si512(s.out, v);
            s.in += 64;
            s.out += 64;
            continue;
        }
        const unsigned char* const in = s.in;
        char* const out = s.out;
        const unsigned missing = decodeWindow(s, v, inside, kanaBlock, codes);
        if (missing == 64) continue;
        // Again up to the character that the plain step must take.
        s.in = in;
        s.out = out;
        if (missing != 0) decodeWindow(s, v, inside & below(missing), kanaBlock, codes);
        if (decodeOne(s, codes) != Step::Done) break;
    }
    scan = s;
}

}  // namespace moxelu::cli

#endif
