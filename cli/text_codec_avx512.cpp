#include "text_codec_x86.h"

#if MOXELU_CODEC_X86

#include <immintrin.h>

#include <cstring>

namespace moxelu::cli {

// Both loops take a window of up to 64 bytes at a time, whatever its mix of
// ASCII and longer characters: masks say where each character starts, the
// starts are packed into lanes, one lane a character, and the output bytes
// are packed out of those lanes. A window ends before the first character
// that the one-at-a-time steps must take, and that step takes it.

#define MOXELU_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))

namespace {

alignas(64) constexpr unsigned char kIota[64] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
    44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};

constexpr uint64_t kEven = 0x5555555555555555;
constexpr uint64_t kOdd = 0xAAAAAAAAAAAAAAAA;

MOXELU_AVX512 inline __m512i iota() { return _mm512_load_si512(kIota); }

// The bits below `count`, which may be 64.
MOXELU_AVX512 inline uint64_t below(uint64_t count) { return _bzhi_u64(~uint64_t{0}, static_cast<unsigned>(count)); }

// The bytes of the window that lie inside the input; those past it read as 0.
MOXELU_AVX512 inline uint64_t insideOf(const unsigned char* in, const unsigned char* end) {
    const auto left = static_cast<uint64_t>(end - in);
    return left >= 64 ? ~uint64_t{0} : below(left);
}

// Packs the bytes of two-byte lanes that `low` and `high` keep (bit k: lane
// k's first or second byte) to `out`, 64 bytes written; returns how many kept.
MOXELU_AVX512 inline unsigned putLanes(char* out, __m512i lanes, uint64_t low, uint64_t high) {
    const uint64_t keep = _pdep_u64(low, kEven) | _pdep_u64(high, kOdd);
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(keep, lanes));
    return static_cast<unsigned>(_mm_popcnt_u64(keep));
}

// Which byte of two code page 936 codes, gathered in 32-bit lanes, goes
// where when their low 16 bits are packed with the first and second bytes
// swapped: the lead goes out first.
alignas(64) constexpr unsigned char kSwappedCodes[64] = {
    1,  0,  5,  4,  9,  8,  13, 12, 17, 16, 21, 20, 25, 24, 29, 28, 33,  32,  37,  36,  41,  40,
    45, 44, 49, 48, 53, 52, 57, 56, 61, 60, 65, 64, 69, 68, 73, 72, 77, 76, 81,  80,  85,  84,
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
            second[i] = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi16_epi8(low)),
                                           _mm512_cvtepi16_epi8(high), 1);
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
// 32 * half on, `at` holding where each begins: each one's code page 936 bytes as they go out,
// in a 16-bit lane, the code's bytes for a three-byte one (lanes set in
// `threeByte`), its own byte for ASCII. Sets the lanes whose code is 0 (no
// character of the code page), an overlong form or a surrogate in `missing`.
template <unsigned half>
MOXELU_AVX512 inline __m512i decodeLanes(__m512i v, __m512i next, __m512i at, uint64_t threeByte,
                                         const KanaBlock& kanaBlock, const uint16_t* codes, uint64_t& missing) {
    const auto leads = static_cast<__mmask32>(threeByte >> 32 * half);
    const __m512i start = _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(at, half));
    const __m512i firstTwo = _mm512_permutex2var_epi8(
        v, _mm512_or_si512(start, _mm512_slli_epi16(_mm512_add_epi16(start, _mm512_set1_epi16(1)), 8)), next);
    if (leads == 0) return firstTwo;
    const __m512i third = _mm512_permutex2var_epi8(v, _mm512_add_epi16(start, _mm512_set1_epi16(2)), next);
    const __m512i cp = _mm512_or_si512(
        _mm512_or_si512(_mm512_slli_epi16(firstTwo, 12), _mm512_and_si512(_mm512_srli_epi16(firstTwo, 2), _mm512_set1_epi16(0x0FC0))),
        _mm512_and_si512(third, _mm512_set1_epi16(0x3F)));
    const __mmask32 bad =
        _mm512_mask_cmplt_epu16_mask(leads, cp, _mm512_set1_epi16(0x800)) |
        _mm512_mask_cmpeq_epi16_mask(leads, _mm512_and_si512(cp, _mm512_set1_epi16(short(0xF800))), _mm512_set1_epi16(short(0xD800)));
    // Kana and CJK punctuation from registers; the rest, packed into as few
    // lanes as there are, gathered from the table. A four-byte read at each
    // code point: the table has room after its last.
    const __mmask32 others =
        leads & ~_mm512_cmpeq_epi16_mask(_mm512_srli_epi16(cp, 8), _mm512_set1_epi16(0x30));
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
        out += putLanes(out, decodeLanes<0>(v, next, from, threeByte, kanaBlock, codes, missing), below(count), threeByte);
        if (count > 32)
            out += putLanes(out, decodeLanes<1>(v, next, from, threeByte, kanaBlock, codes, missing), below(count) >> 32,
                            threeByte >> 32);
        if ((missing & below(count)) != 0) break;
        s.out = out;
        passed = followsPast;
        at += 64;
    }
    s.in = at + _mm_popcnt_u64(passed);
}

// Sixteen two-byte characters of an encoding window, lanes 16 * group on:
// each one's UTF-8 bytes and their count from the table. Sets the lanes
// whose entry is 0 (a placeholder) in `missing`.
template <unsigned group>
MOXELU_AVX512 inline __m512i utf8Lanes(__m512i leadBytes, __m512i trailBytes, unsigned count, const uint32_t* utf8,
                                       uint32_t& missing) {
    const auto lanes = static_cast<__mmask16>(below(count) >> 16 * group);
    const __m512i code =
        _mm512_or_si512(_mm512_slli_epi32(_mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(leadBytes, group)), 8),
                        _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(trailBytes, group)));
    const __m512i bytes = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), lanes, code, utf8, 4);
    missing |= uint32_t{_mm512_mask_cmpeq_epi32_mask(lanes, bytes, _mm512_setzero_si512())} << 16 * group;
    return bytes;
}

// Writes the characters of a window `v` at `out` as UTF-8, the two-byte ones
// beginning at `leads` (their second bytes inside the window), ASCII at
// `ascii`: a lane a character for the table's entries, then two output bytes
// for each input byte, ASCII its own in the first, a first byte the first
// two UTF-8 bytes, its second byte the third. Returns how many it wrote;
// sets the characters whose entry is 0 (a placeholder) in `missing`.
MOXELU_AVX512 inline unsigned encodeLanes(char* out, __m512i v, uint64_t leads, uint64_t ascii, const uint32_t* utf8,
                                          uint32_t& missing) {
    const unsigned count = static_cast<unsigned>(_mm_popcnt_u64(leads));
    const __m512i leadBytes = _mm512_maskz_compress_epi8(leads, v);
    const __m512i trailBytes = _mm512_maskz_compress_epi8(leads << 1, v);
    const __m512i bytes[2] = {
        utf8Lanes<0>(leadBytes, trailBytes, count, utf8, missing),
        count > 16 ? utf8Lanes<1>(leadBytes, trailBytes, count, utf8, missing) : _mm512_setzero_si512()};

    // Each place says which of the gathered bytes it takes.
    const __m512i index = _mm512_slli_epi16(_mm512_maskz_expand_epi8(leads, iota()), 2);  // 4 * the lane
    const __m512i before = _mm512_add_epi8(iota(), _mm512_set1_epi8(-1));
    const __m512i from = _mm512_mask_blend_epi8(
        leads << 1, index, _mm512_add_epi8(_mm512_permutexvar_epi8(before, index), _mm512_set1_epi8(2)));
    const __m512i lengths =
        _mm512_permutex2var_epi8(bytes[0], _mm512_add_epi8(index, _mm512_set1_epi8(3)), bytes[1]);
    const uint64_t two = _mm512_cmpge_epu8_mask(lengths, _mm512_set1_epi8(2)) & leads;
    const uint64_t three = _mm512_cmpge_epu8_mask(lengths, _mm512_set1_epi8(3)) & leads;
    const uint64_t firstOut = ascii | leads | three << 1;

    const __m512i pairOf = _mm512_and_si512(_mm512_srli_epi16(iota(), 1), _mm512_set1_epi8(0x7F));
    const __m512i side = _mm512_and_si512(iota(), _mm512_set1_epi8(1));
    unsigned written = 0;
    for (unsigned half = 0; half < 2 && (firstOut >> 32 * half) != 0; ++half) {
        const __m512i place = _mm512_add_epi8(pairOf, _mm512_set1_epi8(static_cast<char>(32 * half)));
        const __m512i gathered = _mm512_permutex2var_epi8(
            bytes[0], _mm512_add_epi8(_mm512_permutexvar_epi8(place, from), side), bytes[1]);
        const __m512i lanes = _mm512_mask_blend_epi8(_pdep_u64(ascii >> 32 * half, kEven), gathered,
                                                     _mm512_permutexvar_epi8(place, v));
        written += putLanes(out + written, lanes, firstOut >> 32 * half, two >> 32 * half);
    }
    return written;
}

// Takes the whole characters of code page 936 at s.in, in a window of 64
// bytes `v`, up to the first whose second byte is below 0x80 or outside:
// writes them at s.out as UTF-8. Returns where the first of them whose code
// is a placeholder begins, 0 when there is nothing to take, and 64 when all
// went well; as in decoding, the caller takes the scan back in the other case.
MOXELU_AVX512 inline unsigned encodeWindow(EncodeScan& s, __m512i v, uint64_t inside, const uint32_t* utf8) {
    const uint64_t high = _mm512_movepi8_mask(v);
    // In a run of bytes from 0x80 up that begins at a character, first and
    // second bytes alternate: the runs that begin at odd places are found by
    // adding a carry at their start, which clears them.
    const uint64_t runStarts = high & ~(high << 1);
    const uint64_t oddRuns = high & ~(high + (runStarts & kOdd));
    const uint64_t allLeads = (high & ~oddRuns & kEven) | (oddRuns & kOdd);
    const uint64_t taken = _tzcnt_u64((allLeads & ~(high >> 1)) | ~inside);
    if (taken == 0) return 0;
    const uint64_t leads = allLeads & below(taken);
    uint32_t missing = 0;
    s.out += encodeLanes(s.out, v, leads, ~high & below(taken), utf8, missing);
    s.in += taken;
    return missing == 0 ? 64 : static_cast<unsigned>(_tzcnt_u64(_pdep_u64(missing & -missing, leads)));
}

// Blocks of 64 bytes one after another, from s.in (a character start) on
// while 65 bytes are left, as in decoding: a block takes every character
// that begins in it, a two-byte one at its end by itself, and the next block
// passes over that one's second byte. Where a second byte is below 0x80
// ('ー' is A9 60), the run of bytes from 0x80 up ends with its first byte
// and the next run begins at a character. Stops at a block with a
// placeholder, with s.in at the character start where it begins.
MOXELU_AVX512 inline void encodeBlocks(EncodeScan& s, const uint32_t* utf8) {
    const unsigned char* at = s.in;
    uint64_t passed = 0;  // 1 when `at` holds the second byte of the last block's last character
    while (s.end - at >= 65) {
        const __m512i v = _mm512_loadu_si512(at);
        const uint64_t bytesHigh = _mm512_movepi8_mask(v);
        if ((bytesHigh | passed) == 0) {
            _mm512_storeu_si512(s.out, v);
            s.out += 64;
            at += 64;
            continue;
        }
        const uint64_t high = bytesHigh & ~passed;
        const uint64_t runStarts = high & ~(high << 1);
        const uint64_t oddRuns = high & ~(high + (runStarts & kOdd));
        const uint64_t allLeads = (high & ~oddRuns & kEven) | (oddRuns & kOdd);
        const uint64_t leads = allLeads & ~(uint64_t{1} << 63);
        const uint64_t ascii = ~bytesHigh & ~(leads << 1) & ~passed;
        uint32_t missing = 0;
        char* out = s.out;
        out += encodeLanes(out, v, leads, ascii, utf8, missing);
        // The character whose second byte is in the next block.
        const uint64_t last = allLeads >> 63;
        const uint32_t edge = utf8[static_cast<unsigned>(at[63]) << 8 | at[64]];
        std::memcpy(out, &edge, 4);
        out += last ? edge >> 24 : 0;
        if (missing != 0 || (last && edge == 0)) break;
        s.out = out;
        passed = last;
        at += 64;
    }
    s.in = at + passed;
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

MOXELU_AVX512 void EncodeAvx512(EncodeScan& scan, const uint32_t* utf8) {
    EncodeScan s = scan;
    while (s.in < s.end) {
        encodeBlocks(s, utf8);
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
        const unsigned missing = encodeWindow(s, v, inside, utf8);
        if (missing == 64) continue;
        s.in = in;
        s.out = out;
        if (missing != 0) encodeWindow(s, v, inside & below(missing), utf8);
        encodeOne(s, utf8);
    }
    scan = s;
}

}  // namespace moxelu::cli

#endif
