#include "text_codec_x86.h"

#if MOXELU_CODEC_X86

#include <immintrin.h>

namespace moxelu::cli {

// The loops work on a copy of the scan, which the compiler can then keep in
// registers: writes through the output pointer might change the scan itself
// as far as it knows. ASCII runs are taken a vector at a time only where
// one begins, so that text with none pays nothing for them.

__attribute__((target("sse2"))) void DecodeSse2(DecodeScan& scan, const uint16_t* codes) {
    DecodeScan s = scan;
    while (s.in < s.end) {
        if (s.in[0] >= 0x80) {
            if (decodeOne(s, codes) != Step::Done) break;
            continue;
        }
        if (s.end - s.in < 16) {
            *s.out++ = static_cast<char>(*s.in++);
            continue;
        }
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.in));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(s.out), v);
        const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v)) | 1u << 16;
        const unsigned ascii = static_cast<unsigned>(__builtin_ctz(high));
        s.in += ascii;
        s.out += ascii;
    }
    scan = s;
}

__attribute__((target("sse2"))) void EncodeSse2(EncodeScan& scan, const uint32_t* utf8) {
    EncodeScan s = scan;
    while (s.in < s.end) {
        if (s.in[0] >= 0x80 || s.end - s.in < 16) {
            encodeOne(s, utf8);
            continue;
        }
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.in));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(s.out), v);
        const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v)) | 1u << 16;
        const unsigned ascii = static_cast<unsigned>(__builtin_ctz(high));
        s.in += ascii;
        s.out += ascii;
    }
    scan = s;
}

namespace {

// Up to eight three-byte characters from s.in on, which has 28 bytes left
// at least: each lane takes the three bytes where a character would begin,
// and those that form one that the code page holds, up to the first that
// does not, are written at s.out, their codes gathered from the table all
// at once. Returns how many.
__attribute__((target("avx2"))) inline unsigned decodeThreeByteRun(DecodeScan& s, const uint16_t* codes) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i low = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s.in)), spread);
    const __m128i high = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s.in + 12)), spread);
    const __m256i bytes = _mm256_set_m128i(high, low);
    // 1110xxxx 10xxxxxx 10xxxxxx, neither overlong nor a surrogate.
    __m256i ok = _mm256_cmpeq_epi32(_mm256_and_si256(bytes, _mm256_set1_epi32(0xC0C0F0)),
                                    _mm256_set1_epi32(0x8080E0));
    const __m256i cp = _mm256_or_si256(
        _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(bytes, _mm256_set1_epi32(0x0F)), 12),
                        _mm256_and_si256(_mm256_srli_epi32(bytes, 2), _mm256_set1_epi32(0x0FC0))),
        _mm256_and_si256(_mm256_srli_epi32(bytes, 16), _mm256_set1_epi32(0x3F)));
    ok = _mm256_and_si256(ok, _mm256_cmpgt_epi32(cp, _mm256_set1_epi32(0x7FF)));
    ok = _mm256_andnot_si256(
        _mm256_cmpeq_epi32(_mm256_and_si256(cp, _mm256_set1_epi32(0xF800)), _mm256_set1_epi32(0xD800)), ok);
    // Each lane's code from the table at once; a code of 0 is no character of the code page.
    const __m256i code = _mm256_and_si256(_mm256_i32gather_epi32(reinterpret_cast<const int*>(codes), cp, 2),
                                          _mm256_set1_epi32(0xFFFF));
    ok = _mm256_andnot_si256(_mm256_cmpeq_epi32(code, _mm256_setzero_si256()), ok);
    const unsigned lanes = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(ok)));
    const unsigned count = static_cast<unsigned>(__builtin_ctz(~lanes));
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(code, code), 0x08);
    const __m128i swapped = _mm_shuffle_epi8(_mm256_castsi256_si128(packed),
                                             _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(s.out), swapped);
    return count;
}

// Moves the scan past a run's characters. Where the run took all eight, the
// next place is known before the run's lanes are decided, as the branch is
// foreseen: the loop goes on without waiting for them. The barrier keeps the
// compiler from folding the two ways into one that waits.
template <class Scan>
MOXELU_CODEC_INLINE bool advance(Scan& s, unsigned count, unsigned inBytes, unsigned outBytes) {
    if (count == 8) {
        s.in += 8 * inBytes;
        s.out += 8 * outBytes;
        return true;
    }
    asm("" : "+r"(count));
    s.in += inBytes * count;
    s.out += outBytes * count;
    return count != 0;
}

}  // namespace

__attribute__((target("avx2"))) void DecodeAvx2(DecodeScan& scan, const uint16_t* codes) {
    DecodeScan s = scan;
    while (s.in < s.end) {
        if (s.in[0] >= 0x80) {
            if (s.end - s.in >= 28 && advance(s, decodeThreeByteRun(s, codes), 3, 2)) continue;
            if (decodeOne(s, codes) != Step::Done) break;
            continue;
        }
        if (s.end - s.in < 32) {
            *s.out++ = static_cast<char>(*s.in++);
            continue;
        }
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.in));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(s.out), v);
        const unsigned high = static_cast<unsigned>(_mm256_movemask_epi8(v));
        if (high == 0) {  // foreseen, as a run's end is: see advance()
            s.in += 32;
            s.out += 32;
            continue;
        }
        unsigned ascii = static_cast<unsigned>(__builtin_ctz(high));
        asm("" : "+r"(ascii));
        s.in += ascii;
        s.out += ascii;
    }
    scan = s;
}

// Up to eight two-byte characters from s.in on, which has 16 bytes left at
// least, written at s.out as their three UTF-8 bytes each, taken from the
// table at once: those up to the first that is ASCII, a placeholder, or of
// another length in UTF-8. Returns how many.
__attribute__((target("avx2"))) inline unsigned encodeTwoByteRun(EncodeScan& s, const uint32_t* utf8) {
    const __m128i pairs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.in));
    // lead << 8 | trail in each lane.
    const __m256i index = _mm256_cvtepu16_epi32(
        _mm_shuffle_epi8(pairs, _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14)));
    const __m256i bytes = _mm256_i32gather_epi32(reinterpret_cast<const int*>(utf8), index, 4);
    // A lead from 0x80 up and three bytes in UTF-8.
    const __m256i ok = _mm256_and_si256(
        _mm256_cmpgt_epi32(index, _mm256_set1_epi32(0x7FFF)),
        _mm256_cmpeq_epi32(_mm256_srli_epi32(bytes, 24), _mm256_set1_epi32(3)));
    const unsigned lanes = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(ok)));
    const unsigned count = static_cast<unsigned>(__builtin_ctz(~lanes));
    const __m256i packed = _mm256_shuffle_epi8(
        bytes, _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8, 9, 10,
                                12, 13, 14, -1, -1, -1, -1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(s.out), _mm256_castsi256_si128(packed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(s.out + 12), _mm256_extracti128_si256(packed, 1));
    return count;
}

__attribute__((target("avx2"))) void EncodeAvx2(EncodeScan& scan, const uint32_t* utf8) {
    EncodeScan s = scan;
    while (s.in < s.end) {
        if (s.in[0] >= 0x80) {
            // A character alone between ASCII, as in romaji, goes by itself:
            // a run's gather costs more than one lookup.
            if (s.end - s.in >= 16 && s.in[2] >= 0x80 && advance(s, encodeTwoByteRun(s, utf8), 2, 3)) continue;
            encodeOne(s, utf8);
            continue;
        }
        if (s.end - s.in < 32) {
            *s.out++ = static_cast<char>(*s.in++);
            continue;
        }
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.in));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(s.out), v);
        const unsigned high = static_cast<unsigned>(_mm256_movemask_epi8(v));
        if (high == 0) {  // foreseen, as a run's end is: see advance()
            s.in += 32;
            s.out += 32;
            continue;
        }
        unsigned ascii = static_cast<unsigned>(__builtin_ctz(high));
        asm("" : "+r"(ascii));
        s.in += ascii;
        s.out += ascii;
    }
    scan = s;
}

}  // namespace moxelu::cli

#endif
