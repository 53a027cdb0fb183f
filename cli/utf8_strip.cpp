#include "utf8_strip.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cp936_map.h"
#include "placeholders.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MOXELU_STRIP_X86 1
#else
#define MOXELU_STRIP_X86 0
#endif

namespace moxelu::cli {

namespace {

constexpr unsigned char kHiraganaRow = 0xA4, kKatakanaRow = 0xA5;
// The kana all lie in U+3000-U+3FFF, whose UTF-8 begins E3.
constexpr unsigned char kKanaBlockLead = 0xE3;

// The characters that the strip flow keeps, from the code page's tables:
// one bit for each below U+10000 (none above is a kana); and for the
// vector path, the same for U+3000-U+3FFF as row classes: a row, by its
// second byte, has one of at most eight patterns of kept third bytes.
struct KeptCharacters {
    std::vector<uint64_t> bits = std::vector<uint64_t>(0x10000 / 64);
    bool exact = true;      // every kept character comes back from the code page as it went in
    bool inRows = true;     // all of them in U+3000-U+3FFF, in few enough patterns
    bool inFirstRows = true;  // and besides in its first 16 rows, U+3000-U+33FF
    uint8_t rowClass[64]{};  // by second byte & 0x3F: one bit for the row's pattern, or 0
    uint8_t keptBy[64]{};    // by third byte & 0x3F: the patterns that keep it

    bool has(char32_t cp) const { return cp < 0x10000 && (bits[cp >> 6] >> (cp & 63) & 1); }
};

KeptCharacters build() {
    KeptCharacters k;
    const uint16_t* codes = Cp936CodeTable();
    const uint32_t* utf8 = Cp936Utf8Table();
    uint64_t rows[64]{};
    for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const uint16_t code = codes[cp];
        const unsigned lead = code >> 8;
        if (code == 0 ? !IsKana(cp) : lead != kHiraganaRow && lead != kKatakanaRow) continue;
        k.bits[cp >> 6] |= uint64_t{1} << (cp & 63);
        if (cp < 0x800) k.exact = false;  // the loops take two-byte characters as never kept
        if ((cp >> 12) == 3) rows[cp >> 6 & 63] |= uint64_t{1} << (cp & 63);
        else k.inRows = false;
        if (code == 0) continue;  // kept aside and put back as it came
        const uint32_t back = utf8[code];
        const char32_t again = (back & 0x0F) << 12 | (back >> 8 & 0x3F) << 6 | (back >> 16 & 0x3F);
        if (back >> 24 != 3 || again != cp) k.exact = false;
    }
    uint64_t patterns[8];
    int count = 0;
    for (int r = 0; r < 64 && k.inRows; ++r) {
        if (rows[r] == 0) continue;
        int p = 0;
        while (p < count && patterns[p] != rows[r]) ++p;
        if (p == 8) {
            k.inRows = false;
            break;
        }
        if (p == count) patterns[count++] = rows[r];
        k.rowClass[r] = static_cast<uint8_t>(1 << p);
        if (r >= 16) k.inFirstRows = false;
        for (int c = 0; c < 64; ++c)
            if (rows[r] >> c & 1) k.keptBy[c] |= static_cast<uint8_t>(1 << p);
    }
    k.inFirstRows = k.inFirstRows && k.inRows;
    return k;
}

const KeptCharacters& keptCharacters() {
    static const KeptCharacters kept = build();
    return kept;
}

// Eight bytes of ASCII with no parenthesis among them.
bool plainAscii(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
    const auto hasZeroByte = [](uint64_t w) { return (w - kOnes) & ~w & kHigh; };
    return (word & kHigh) == 0 && !hasZeroByte(word ^ ('(' * kOnes)) && !hasZeroByte(word ^ (')' * kOnes));
}

// A character at a time, from `in` to `end`; returns where the output ends.
char* stripPlain(const unsigned char* in, const unsigned char* end, char* o, const KeptCharacters& kept) {
    while (in < end) {
        if (end - in >= 8) {
            uint64_t word;
            std::memcpy(&word, in, 8);
            if (plainAscii(word)) {
                std::memcpy(o, &word, 8);
                in += 8;
                o += 8;
                continue;
            }
        }
        const unsigned char c = in[0];
        if (c < 0x80) {
            *o = static_cast<char>(c);
            o += c != '(' && c != ')';
            in += 1;
            continue;
        }
        if (c >= 0xE0 && c < 0xF0) {
            const char32_t cp = (c & 0x0Fu) << 12 | (in[1] & 0x3Fu) << 6 | (in[2] & 0x3Fu);
            std::memcpy(o, in, 3);
            o += kept.has(cp) ? 3 : 0;
            in += 3;
            continue;
        }
        // Two and four bytes: none of them is kept.
        in += c < 0xE0 ? 2 : 4;
    }
    return o;
}

#if MOXELU_STRIP_X86
#define MOXELU_STRIP_AVX2 __attribute__((target("avx2,popcnt")))

// For each mask of eight bytes, the byte shuffle that packs the bytes it
// keeps to the front, in order.
struct PackShuffles {
    uint64_t of[256];
};

constexpr PackShuffles makePackShuffles() {
    PackShuffles p{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        unsigned to = 0;
        for (unsigned from = 0; from < 8; ++from)
            if (mask >> from & 1) p.of[mask] |= uint64_t{from} << 8 * to++;
    }
    return p;
}

constexpr PackShuffles kPackShuffles = makePackShuffles();

// A table of 64 bytes, its four quarters each in both lanes, for lookUp64.
struct Table64 {
    __m256i quarter[4];
};

MOXELU_STRIP_AVX2 inline Table64 table64(const uint8_t (&t)[64]) {
    Table64 table;
    for (int q = 0; q < 4; ++q)
        table.quarter[q] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 16 * q)));
    return table;
}

// Each byte's entry by its low six bits in a table whose entries from 16 on
// are all 0: one byte shuffle, which gives 0 where the top bit is set.
MOXELU_STRIP_AVX2 inline __m256i lookUp16(const Table64& t, __m256i bytes) {
    const __m256i index = _mm256_adds_epu8(_mm256_and_si256(bytes, _mm256_set1_epi8(0x3F)), _mm256_set1_epi8(0x70));
    return _mm256_shuffle_epi8(t.quarter[0], index);
}

// Each byte's entry by its low six bits: a byte shuffle in each quarter by
// the low four, and bits 4 and 5, moved to the top of their bytes, choose
// among them.
MOXELU_STRIP_AVX2 inline __m256i lookUp64(const Table64& t, __m256i bytes) {
    const __m256i index = _mm256_and_si256(bytes, _mm256_set1_epi8(0x3F));
    const __m256i bit4 = _mm256_slli_epi16(index, 3), bit5 = _mm256_slli_epi16(index, 2);
    const __m256i low = _mm256_blendv_epi8(_mm256_shuffle_epi8(t.quarter[0], index),
                                           _mm256_shuffle_epi8(t.quarter[1], index), bit4);
    const __m256i high = _mm256_blendv_epi8(_mm256_shuffle_epi8(t.quarter[2], index),
                                            _mm256_shuffle_epi8(t.quarter[3], index), bit4);
    return _mm256_blendv_epi8(low, high, bit5);
}

MOXELU_STRIP_AVX2 inline uint32_t maskOf(__m256i v) { return static_cast<uint32_t>(_mm256_movemask_epi8(v)); }

MOXELU_STRIP_AVX2 inline __m256i load(const unsigned char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// Writes the bytes of `bytes` that `keep` keeps at o, eight at a time by
// shuffles from a table; up to 8 bytes are written past those kept.
MOXELU_STRIP_AVX2 inline char* pack(char* o, __m256i bytes, uint32_t keep) {
    if (keep == ~uint32_t{0}) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), bytes);
        return o + 32;
    }
    for (int half = 0; half < 2; ++half) {
        const __m128i sixteen = half ? _mm256_extracti128_si256(bytes, 1) : _mm256_castsi256_si128(bytes);
        const unsigned low = keep >> 16 * half & 0xFF, high = keep >> (16 * half + 8) & 0xFF;
        const __m128i shuffle = _mm_set_epi64x(static_cast<long long>(kPackShuffles.of[high] + 0x0808080808080808),
                                               static_cast<long long>(kPackShuffles.of[low]));
        const __m128i packed = _mm_shuffle_epi8(sixteen, shuffle);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), packed);
        o += _mm_popcnt_u32(low);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_unpackhi_epi64(packed, packed));
        o += _mm_popcnt_u32(high);
    }
    return o;
}

// Thirty-two bytes at a time, kept or dropped as in the AVX-512 loop below;
// the last bytes go a character at a time.
MOXELU_STRIP_AVX2 char* stripAvx2(const unsigned char* in, const unsigned char* end, char* o,
                                  const KeptCharacters& kept) {
    const Table64 rowClass = table64(kept.rowClass), keptBy = table64(kept.keptBy);
    uint32_t carried = 0;  // bytes of this block that a kept character before it takes
    // A block is read with the two bytes after it, for a character that begins at its end.
    for (; end - in >= 34; in += 32) {
        const __m256i bytes = load(in);
        const uint32_t ascii = ~maskOf(bytes) & ~maskOf(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('('))) &
                               ~maskOf(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(')')));
        const __m256i classes = _mm256_and_si256(lookUp16(rowClass, load(in + 1)), lookUp64(keptBy, load(in + 2)));
        const uint32_t kana = maskOf(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(static_cast<char>(kKanaBlockLead)))) &
                              ~maskOf(_mm256_cmpeq_epi8(classes, _mm256_setzero_si256()));
        const uint32_t keep = ascii | kana | kana << 1 | kana << 2 | carried;
        carried = (kana >> 30 & 1) | (kana >> 31) * 3;
        o = pack(o, bytes, keep);
    }
    // The rest of the character kept at the last block's end, then of one
    // dropped there: what is left begins with a character.
    for (; carried != 0 && in < end; carried >>= 1) *o++ = static_cast<char>(*in++);
    while (in < end && (*in & 0xC0) == 0x80) ++in;
    return stripPlain(in, end, o, kept);
}

// Of the 64 bytes from `skip` bytes on, those inside the `left` bytes left.
__attribute__((target("bmi2"))) inline uint64_t insideFrom(size_t left, size_t skip) {
    if (left <= skip) return 0;
    return left - skip >= 64 ? ~uint64_t{0} : _bzhi_u64(~uint64_t{0}, static_cast<unsigned>(left - skip));
}

// Sixty-four bytes at a time, each kept or dropped by a mask and packed
// together: ASCII but the parentheses; and the three bytes of a character
// from E3 on whose row class and third byte agree. Up to 64 bytes are
// written past the output's end.
__attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi2,popcnt"))) char* stripAvx512(
    const unsigned char* in, const unsigned char* end, char* o, const KeptCharacters& kept) {
    const __m512i rowClass = _mm512_loadu_si512(kept.rowClass);
    const __m512i keptBy = _mm512_loadu_si512(kept.keptBy);
    const __m512i low6 = _mm512_set1_epi8(0x3F);
    uint64_t carried = 0;  // bytes of this block that a kept character before it takes
    while (in < end) {
        const size_t left = static_cast<size_t>(end - in);
        const uint64_t valid = insideFrom(left, 0);
        const __m512i bytes = _mm512_maskz_loadu_epi8(valid, in);
        const __m512i second = _mm512_maskz_loadu_epi8(insideFrom(left, 1), in + 1);
        const __m512i third = _mm512_maskz_loadu_epi8(insideFrom(left, 2), in + 2);
        const uint64_t ascii = ~_mm512_movepi8_mask(bytes) & valid &
                               ~_mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('(')) &
                               ~_mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(')'));
        const uint64_t kana = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(static_cast<char>(kKanaBlockLead))) &
                              _mm512_test_epi8_mask(_mm512_permutexvar_epi8(_mm512_and_si512(second, low6), rowClass),
                                                    _mm512_permutexvar_epi8(_mm512_and_si512(third, low6), keptBy));
        const uint64_t keep = ascii | kana | kana << 1 | kana << 2 | carried;
        carried = (kana >> 62 & 1) | (kana >> 63) * 3;
        _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(keep, bytes));
        o += std::popcount(keep);
        in += left >= 64 ? 64 : left;
    }
    return o;
}
#endif

}  // namespace

bool Utf8StripExact() { return keptCharacters().exact; }

void StripUtf8(std::string_view utf8, std::string& out, CodecPath path) {
    const KeptCharacters& kept = keptCharacters();
    const size_t before = out.size();
    // Nothing grows: every character is kept as it is or dropped.
    out.resize_and_overwrite(before + utf8.size() + 64, [&](char* const begin, size_t) {
        const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
        const auto* const end = in + utf8.size();
#if MOXELU_STRIP_X86
        if (path == CodecPath::Avx512 && kept.inRows && CodecPathRuns(path))
            return static_cast<size_t>(stripAvx512(in, end, begin + before, kept) - begin);
        if ((path == CodecPath::Avx512 || path == CodecPath::Avx2) && kept.inFirstRows && CodecPathRuns(CodecPath::Avx2))
            return static_cast<size_t>(stripAvx2(in, end, begin + before, kept) - begin);
#endif
        (void)path;
        return static_cast<size_t>(stripPlain(in, end, begin + before, kept) - begin);
    });
}

}  // namespace moxelu::cli
