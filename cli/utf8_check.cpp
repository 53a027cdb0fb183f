#include "utf8_check.h"

#include <cstdint>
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
#define MOXELU_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,bmi2")))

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
constexpr uint8_t kLarge = kCarry | kTooLarge | kTooLarge1000;
constexpr uint8_t kCont = kTooLong | kOverlong2 | kTwoConts;

alignas(16) constexpr uint8_t kByte1High[16] = {
    kTooLong,  kTooLong,  kTooLong,  kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,  // ASCII
    kTwoConts, kTwoConts, kTwoConts, kTwoConts,                                        // continuation
    kTooShort | kOverlong2, kTooShort, kTooShort | kOverlong3 | kSurrogate,
    kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};
alignas(16) constexpr uint8_t kByte1Low[16] = {
    kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry, kCarry | kTooLarge,
    kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge | kSurrogate, kLarge, kLarge};
alignas(16) constexpr uint8_t kByte2High[16] = {
    kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,  // ASCII
    kCont | kOverlong3 | kTooLarge1000 | kOverlong4, kCont | kOverlong3 | kTooLarge,       // 80..9F
    kCont | kSurrogate | kTooLarge, kCont | kSurrogate | kTooLarge,                        // A0..BF
    kTooShort, kTooShort, kTooShort, kTooShort};
// A third byte is due after E0 and up, a fourth after F0 and up: what takes
// these down to 0x80 sets the top bit exactly where one is.
constexpr char kThirdFrom = static_cast<char>(0xE0 - 0x80), kFourthFrom = static_cast<char>(0xF0 - 0x80);
// The most that each of the last three bytes of a block can be, the block
// not leaving a sequence open.
constexpr uint8_t kLastThree[3] = {0xF0 - 1, 0xE0 - 1, 0xC0 - 1};

// Thirty-two bytes at a time.

MOXELU_AVX2 inline __m256i table256(const uint8_t (&t)[16]) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(t)));
}

MOXELU_AVX2 inline __m256i highNibble(__m256i v) {
    return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

// The bytes `n` places before each byte of `in`, those before `in` being
// the last of `before`.
template <int n>
MOXELU_AVX2 inline __m256i previous(__m256i in, __m256i before) {
    return _mm256_alignr_epi8(in, _mm256_permute2x128_si256(before, in, 0x21), 16 - n);
}

struct Faults256 {
    __m256i found;
    __m256i unfinished;  // a sequence the last block left open
    __m256i zeros;       // zero bytes
    __m256i crs;
    __m256i lastThree;   // the most each byte may be at a block's end
};

// A block `in`, `prev1` to `prev3` holding the bytes one to three places
// before each of its bytes.
MOXELU_AVX2 inline void take(Faults256& f, __m256i in, __m256i prev1, __m256i prev2, __m256i prev3) {
    f.zeros = _mm256_or_si256(f.zeros, _mm256_cmpeq_epi8(in, _mm256_setzero_si256()));
    f.crs = _mm256_or_si256(f.crs, _mm256_cmpeq_epi8(in, _mm256_set1_epi8('\r')));
    if (_mm256_movemask_epi8(in) == 0) {
        // ASCII: only a sequence left open before it is wrong here.
        f.found = _mm256_or_si256(f.found, f.unfinished);
        f.unfinished = _mm256_setzero_si256();
        return;
    }
    const __m256i special = _mm256_and_si256(
        _mm256_and_si256(_mm256_shuffle_epi8(table256(kByte1High), highNibble(prev1)),
                         _mm256_shuffle_epi8(table256(kByte1Low), _mm256_and_si256(prev1, _mm256_set1_epi8(0x0F)))),
        _mm256_shuffle_epi8(table256(kByte2High), highNibble(in)));
    const __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8(kThirdFrom));
    const __m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8(kFourthFrom));
    const __m256i due = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
    f.found = _mm256_or_si256(f.found, _mm256_xor_si256(due, special));
    f.unfinished = _mm256_subs_epu8(in, f.lastThree);
}

// A block whose bytes before it are the last of the register `before`.
MOXELU_AVX2 inline void takeAfter(Faults256& f, __m256i in, __m256i before) {
    take(f, in, previous<1>(in, before), previous<2>(in, before), previous<3>(in, before));
}

MOXELU_AVX2 inline __m256i load256(const unsigned char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

MOXELU_AVX2 QuickCheck quickCheckAvx2(std::string_view utf8) {
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = in + utf8.size();
    Faults256 f;
    f.found = f.unfinished = f.zeros = f.crs = _mm256_setzero_si256();
    alignas(32) uint8_t last[32];
    std::memset(last, 0xFF, sizeof last);
    std::memcpy(last + 29, kLastThree, 3);
    f.lastThree = _mm256_load_si256(reinterpret_cast<const __m256i*>(last));
    // Nothing before the first block: zeros, ASCII, which leave no sequence open.
    __m256i before = _mm256_setzero_si256();
    if (end - in >= 32) {
        takeAfter(f, load256(in), before);
        // Past the first block, the bytes before each are read from the input itself.
        for (in += 32; end - in >= 32; in += 32) take(f, load256(in), load256(in - 1), load256(in - 2), load256(in - 3));
        before = load256(in - 32);
    }
    if (in < end) {
        // The tail padded with spaces: ASCII, which no sequence goes on into.
        alignas(32) unsigned char tail[32];
        std::memset(tail, ' ', sizeof tail);
        std::memcpy(tail, in, static_cast<size_t>(end - in));
        takeAfter(f, _mm256_load_si256(reinterpret_cast<const __m256i*>(tail)), before);
    }
    f.found = _mm256_or_si256(f.found, f.unfinished);
    QuickCheck result;
    result.sound = _mm256_testz_si256(f.found, f.found) && _mm256_testz_si256(f.zeros, f.zeros);
    result.cr = !_mm256_testz_si256(f.crs, f.crs);
    return result;
}

// Sixty-four bytes at a time: the same checks.

MOXELU_AVX512 inline __m512i table512(const uint8_t (&t)[16]) {
    const __m512i low = _mm512_zextsi128_si512(_mm_load_si128(reinterpret_cast<const __m128i*>(t)));
    return _mm512_shuffle_i32x4(low, low, 0);
}

MOXELU_AVX512 inline __m512i highNibble(__m512i v) {
    return _mm512_and_si512(_mm512_srli_epi16(v, 4), _mm512_set1_epi8(0x0F));
}

// Byte i of the pair (before, in) read as one table of 128 is byte i - n
// of `in`, or of `before` from its end.
template <int n>
MOXELU_AVX512 inline __m512i previous(__m512i in, __m512i before) {
    const __m512i index = _mm512_add_epi8(
        _mm512_set_epi64(0x3F3E3D3C3B3A3938, 0x3736353433323130, 0x2F2E2D2C2B2A2928, 0x2726252423222120,
                         0x1F1E1D1C1B1A1918, 0x1716151413121110, 0x0F0E0D0C0B0A0908, 0x0706050403020100),
        _mm512_set1_epi8(64 - n));
    return _mm512_permutex2var_epi8(before, index, in);
}

struct Faults512 {
    __m512i found;
    __m512i unfinished;
    __m512i lastThree;
    __m512i least;        // the least byte: 0 where a zero byte came
    __m512i leastFromCr;  // the least byte XOR CR: 0 where a CR came
};

// As take above; zero bytes and CRs are kept as running minimums, which
// leave the port of the byte permutes and compares free.
MOXELU_AVX512 inline void take(Faults512& f, __m512i in, __m512i prev1, __m512i prev2, __m512i prev3) {
    f.least = _mm512_min_epu8(f.least, in);
    f.leastFromCr = _mm512_min_epu8(f.leastFromCr, _mm512_xor_si512(in, _mm512_set1_epi8('\r')));
    if (_mm512_movepi8_mask(in) == 0) {
        f.found = _mm512_or_si512(f.found, f.unfinished);
        f.unfinished = _mm512_setzero_si512();
        return;
    }
    const __m512i special = _mm512_and_si512(
        _mm512_and_si512(_mm512_shuffle_epi8(table512(kByte1High), highNibble(prev1)),
                         _mm512_shuffle_epi8(table512(kByte1Low), _mm512_and_si512(prev1, _mm512_set1_epi8(0x0F)))),
        _mm512_shuffle_epi8(table512(kByte2High), highNibble(in)));
    const __m512i third = _mm512_subs_epu8(prev2, _mm512_set1_epi8(kThirdFrom));
    const __m512i fourth = _mm512_subs_epu8(prev3, _mm512_set1_epi8(kFourthFrom));
    const __m512i due = _mm512_and_si512(_mm512_or_si512(third, fourth), _mm512_set1_epi8(static_cast<char>(0x80)));
    f.found = _mm512_or_si512(f.found, _mm512_xor_si512(due, special));
    f.unfinished = _mm512_subs_epu8(in, f.lastThree);
}

MOXELU_AVX512 inline void takeAfter(Faults512& f, __m512i in, __m512i before) {
    take(f, in, previous<1>(in, before), previous<2>(in, before), previous<3>(in, before));
}

MOXELU_AVX512 QuickCheck quickCheckAvx512(std::string_view utf8) {
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = in + utf8.size();
    Faults512 f;
    f.found = f.unfinished = _mm512_setzero_si512();
    alignas(64) uint8_t last[64];
    std::memset(last, 0xFF, sizeof last);
    std::memcpy(last + 61, kLastThree, 3);
    f.lastThree = _mm512_load_si512(last);
    f.least = f.leastFromCr = _mm512_set1_epi8(static_cast<char>(0xFF));
    __m512i before = _mm512_setzero_si512();  // as above
    if (end - in >= 64) {
        takeAfter(f, _mm512_loadu_si512(in), before);
        for (in += 64; end - in >= 64; in += 64)
            take(f, _mm512_loadu_si512(in), _mm512_loadu_si512(in - 1), _mm512_loadu_si512(in - 2),
                 _mm512_loadu_si512(in - 3));
        before = _mm512_loadu_si512(in - 64);
    }
    if (in < end) {
        // The tail padded with spaces, as above.
        const __mmask64 tail = _bzhi_u64(~uint64_t{0}, static_cast<unsigned>(end - in));
        takeAfter(f, _mm512_mask_loadu_epi8(_mm512_set1_epi8(' '), tail, in), before);
    }
    f.found = _mm512_or_si512(f.found, f.unfinished);
    QuickCheck result;
    result.sound = _mm512_test_epi8_mask(f.found, f.found) == 0 && _mm512_testn_epi8_mask(f.least, f.least) == 0;
    result.cr = _mm512_testn_epi8_mask(f.leastFromCr, f.leastFromCr) != 0;
    return result;
}

}  // namespace
#endif

bool QuickCheckSure(CodecPath path) {
#if MOXELU_UTF8_CHECK_X86
    return (path == CodecPath::Avx512 || path == CodecPath::Avx2) && CodecPathRuns(CodecPath::Avx2);
#else
    (void)path;
    return false;
#endif
}

QuickCheck QuickCheckUtf8(std::string_view utf8, CodecPath path) {
#if MOXELU_UTF8_CHECK_X86
    if (path == CodecPath::Avx512 && CodecPathRuns(path)) return quickCheckAvx512(utf8);
    if (QuickCheckSure(path)) return quickCheckAvx2(utf8);
#endif
    (void)utf8;
    (void)path;
    return {};
}

}  // namespace moxelu::cli
