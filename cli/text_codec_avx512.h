// What the AVX-512 loops of the codec share (text_codec_avx512_decode.cpp,
// text_codec_avx512_encode.cpp). Both take blocks or windows of 64 bytes,
// whatever their mix of ASCII and longer characters: masks say where each
// character begins, the starts are packed into lanes, one lane a character,
// and the output bytes are packed out of those lanes.
#pragma once

#include "text_codec_x86.h"

#if MOXELU_CODEC_X86

#include <immintrin.h>

#include <cstdint>

namespace moxelu::cli::avx512 {

#define MOXELU_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))

alignas(64) inline constexpr unsigned char kIota[64] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                        16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                                        32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
                                                        48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};

inline constexpr uint64_t kEven = 0x5555555555555555;
inline constexpr uint64_t kOdd = 0xAAAAAAAAAAAAAAAA;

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

}  // namespace moxelu::cli::avx512

#endif
