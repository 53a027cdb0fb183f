// Code page 936 to UTF-8, AVX-512 blocks of 64 bytes.
#include "text_codec_avx512.h"

#if MOXELU_CODEC_X86

#include <cstring>

namespace moxelu::cli {

using namespace avx512;

namespace {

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
    const __m512i lengths = _mm512_permutex2var_epi8(bytes[0], _mm512_add_epi8(index, _mm512_set1_epi8(3)), bytes[1]);
    const uint64_t two = _mm512_cmpge_epu8_mask(lengths, _mm512_set1_epi8(2)) & leads;
    const uint64_t three = _mm512_cmpge_epu8_mask(lengths, _mm512_set1_epi8(3)) & leads;
    const uint64_t firstOut = ascii | leads | three << 1;

    const __m512i pairOf = _mm512_and_si512(_mm512_srli_epi16(iota(), 1), _mm512_set1_epi8(0x7F));
    const __m512i side = _mm512_and_si512(iota(), _mm512_set1_epi8(1));
    unsigned written = 0;
    for (unsigned half = 0; half < 2 && (firstOut >> 32 * half) != 0; ++half) {
        const __m512i place = _mm512_add_epi8(pairOf, _mm512_set1_epi8(static_cast<char>(32 * half)));
        const __m512i gathered =
            _mm512_permutex2var_epi8(bytes[0], _mm512_add_epi8(_mm512_permutexvar_epi8(place, from), side), bytes[1]);
        const __m512i lanes =
            _mm512_mask_blend_epi8(_pdep_u64(ascii >> 32 * half, kEven), gathered, _mm512_permutexvar_epi8(place, v));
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
