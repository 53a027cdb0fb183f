#include "utf8_check.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MOXELU_UTF8_CHECK_X86 1
#else
#define MOXELU_UTF8_CHECK_X86 0
#endif

namespace moxelu::cli {

#if MOXELU_UTF8_CHECK_X86
namespace {

#define MOXELU_AVX2 __attribute__((target("avx2")))

// What a pair of neighbouring bytes can get wrong, one bit each. Three table
// lookups, by the first byte's high and low nibble and the second byte's
// high nibble, each give the faults their nibble allows; a fault is there
// where all three agree. Runs of continuation bytes are counted apart.
constexpr uint8_t kTooShort = 1 << 0;   // a lead or ASCII byte where a continuation is due
constexpr uint8_t kTooLong = 1 << 1;    // a continuation after ASCII
constexpr uint8_t kOverlong3 = 1 << 2;  // E0 80..9F
constexpr uint8_t kTooLarge = 1 << 3;   // F4 90.., F5.. and above
constexpr uint8_t kSurrogate = 1 << 4;  // ED A0..BF
constexpr uint8_t kOverlong2 = 1 << 5;  // C0, C1
constexpr uint8_t kTooLarge1000 = 1 << 6;  // F5..FF 80..8F
constexpr uint8_t kOverlong4 = 1 << 6;     // F0 80..8F
constexpr uint8_t kTwoConts = 1 << 7;      // a continuation after a continuation
constexpr uint8_t kCarry = kTooShort | kTooLong | kTwoConts;

MOXELU_AVX2 inline __m256i table16(uint8_t a0, uint8_t a1, uint8_t a2, uint8_t a3, uint8_t a4, uint8_t a5,
                                   uint8_t a6, uint8_t a7, uint8_t a8, uint8_t a9, uint8_t a10, uint8_t a11,
                                   uint8_t a12, uint8_t a13, uint8_t a14, uint8_t a15) {
    const __m128i t = _mm_setr_epi8(static_cast<char>(a0), static_cast<char>(a1), static_cast<char>(a2),
                                    static_cast<char>(a3), static_cast<char>(a4), static_cast<char>(a5),
                                    static_cast<char>(a6), static_cast<char>(a7), static_cast<char>(a8),
                                    static_cast<char>(a9), static_cast<char>(a10), static_cast<char>(a11),
                                    static_cast<char>(a12), static_cast<char>(a13), static_cast<char>(a14),
                                    static_cast<char>(a15));
    return _mm256_broadcastsi128_si256(t);
}

MOXELU_AVX2 inline __m256i highNibble(__m256i v) {
    return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

// The vector of the bytes `n` places before each byte of `in`, the bytes
// before `in` being those of `before`.
template <int n>
MOXELU_AVX2 inline __m256i previous(__m256i in, __m256i before) {
    return _mm256_alignr_epi8(in, _mm256_permute2x128_si256(before, in, 0x21), 16 - n);
}

struct Faults {
    __m256i found;
    __m256i unfinished;  // a sequence the last block left open
    __m256i before;      // the last block
    __m256i zeros;       // zero bytes
    __m256i crs;
};

MOXELU_AVX2 inline void checkBlock(Faults& f, __m256i in) {
    const __m256i prev1 = previous<1>(in, f.before);
    const __m256i byte1High = _mm256_shuffle_epi8(
        table16(kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTwoConts, kTwoConts,
                kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort, kTooShort | kOverlong3 | kSurrogate,
                kTooShort | kTooLarge | kTooLarge1000 | kOverlong4),
        highNibble(prev1));
    constexpr uint8_t kLarge = kCarry | kTooLarge | kTooLarge1000;
    const __m256i byte1Low = _mm256_shuffle_epi8(
        table16(kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry,
                kCarry | kTooLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge,
                kLarge | kSurrogate, kLarge, kLarge),
        _mm256_and_si256(prev1, _mm256_set1_epi8(0x0F)));
    constexpr uint8_t kCont = kTooLong | kOverlong2 | kTwoConts;
    const __m256i byte2High = _mm256_shuffle_epi8(
        table16(kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
                kCont | kOverlong3 | kTooLarge1000 | kOverlong4, kCont | kOverlong3 | kTooLarge,
                kCont | kSurrogate | kTooLarge, kCont | kSurrogate | kTooLarge, kTooShort, kTooShort, kTooShort,
                kTooShort),
        highNibble(in));
    const __m256i special = _mm256_and_si256(_mm256_and_si256(byte1High, byte1Low), byte2High);
    // The third and fourth bytes of a sequence must be continuations, and
    // are where two continuations in a row are right.
    const __m256i third = _mm256_subs_epu8(previous<2>(in, f.before), _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
    const __m256i fourth = _mm256_subs_epu8(previous<3>(in, f.before), _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
    const __m256i due = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
    f.found = _mm256_or_si256(f.found, _mm256_xor_si256(due, special));
    // Bytes at the end that begin a sequence longer than what is left.
    const __m256i last = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                          -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xF0 - 1),
                                          static_cast<char>(0xE0 - 1), static_cast<char>(0xC0 - 1));
    f.unfinished = _mm256_subs_epu8(in, last);
    f.before = in;
}

MOXELU_AVX2 inline void take(Faults& f, __m256i v) {
    f.zeros = _mm256_or_si256(f.zeros, _mm256_cmpeq_epi8(v, _mm256_setzero_si256()));
    f.crs = _mm256_or_si256(f.crs, _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')));
    if (_mm256_movemask_epi8(v) == 0) {
        // ASCII: only a sequence left open before it is wrong here.
        f.found = _mm256_or_si256(f.found, f.unfinished);
        f.unfinished = _mm256_setzero_si256();
        f.before = v;
        return;
    }
    checkBlock(f, v);
}

MOXELU_AVX2 QuickCheck quickCheckAvx2(std::string_view utf8) {
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = in + utf8.size();
    Faults f;
    f.found = f.unfinished = f.before = f.zeros = f.crs = _mm256_setzero_si256();
    for (; end - in >= 32; in += 32) take(f, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)));
    if (in < end) {
        // The tail padded with spaces: ASCII, which no sequence goes on into.
        alignas(32) unsigned char tail[32];
        std::memset(tail, ' ', sizeof tail);
        std::memcpy(tail, in, static_cast<size_t>(end - in));
        take(f, _mm256_load_si256(reinterpret_cast<const __m256i*>(tail)));
    }
    f.found = _mm256_or_si256(f.found, f.unfinished);
    QuickCheck result;
    result.sound = _mm256_testz_si256(f.found, f.found) && _mm256_testz_si256(f.zeros, f.zeros);
    result.cr = !_mm256_testz_si256(f.crs, f.crs);
    return result;
}

}  // namespace
#endif

QuickCheck QuickCheckUtf8(std::string_view utf8) {
#if MOXELU_UTF8_CHECK_X86
    if (__builtin_cpu_supports("avx2")) return quickCheckAvx2(utf8);
#endif
    (void)utf8;
    return {};
}

}  // namespace moxelu::cli
