#include "reading_wide.h"

#include <cstring>

#include "reading_target.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MOXELU_WIDE 1
#include <immintrin.h>
#endif

namespace moxelu {

bool wideBlocksAllowed = true;

namespace {

constexpr unsigned char kScriptFirstBytes[2] = {0xA4, 0xA5};  // hiragana, katakana
constexpr unsigned kSecondBase = 0xA1;
constexpr uint8_t kNoRow = 0xFF;
constexpr unsigned kMaxBegins = 15, kMaxEnds = 3;

}  // namespace

std::optional<WideTables> PrepareWideTables(const KanaLookup& lookup, const ReadingTarget& target) {
    if (lookup.entry.empty() || target.singles.size() != lookup.singleRows || lookup.pairRows > 128)
        return std::nullopt;
    // Every kana must lie where the kana tables reach, and every reading fit
    // a block: singles in four bytes, pairs in eight, none empty, since a
    // block drops a line start's space from the reading after CR LF.
    for (unsigned key = 0; key < kCharKeys; ++key) {
        const unsigned first = 0x80 + (key >> 8), second = key & 0xFF;
        if (lookup.entry[key] != 0 && ((first != 0xA4 && first != 0xA5) || second < kSecondBase)) return std::nullopt;
    }
    for (const Reading& r : target.singles)
        if (r.length == 0 || r.length > 4) return std::nullopt;
    for (const Reading& r : target.pairs)
        if (r.length == 0 || r.length > 8) return std::nullopt;

    WideTables w{};
    unsigned begins[2] = {}, ends[2] = {};
    uint8_t beginOrdinal[2][128] = {}, endOrdinal[2][128] = {};
    for (int script = 0; script < 2; ++script)
        for (unsigned i = 0; i < 128; ++i) {
            const unsigned second = kSecondBase + i;
            const unsigned char self[4] = {kScriptFirstBytes[script], static_cast<unsigned char>(second), 0, 0};
            const uint32_t e = second <= 0xFF ? lookup.entry[charKey(kScriptFirstBytes[script], second)] : 0;
            const unsigned char* bytes = self;
            uint32_t length = 2;
            if (singleRowPlusOne(e) != 0) {
                const Reading& r = target.singles[singleRowPlusOne(e) - 1];
                bytes = reinterpret_cast<const unsigned char*>(r.bytes);
                length = r.length;
            }
            for (int k = 0; k < 4; ++k) w.bytes[k][script][i] = k < static_cast<int>(length) ? bytes[k] : 0;
            w.length[script][i] = static_cast<uint8_t>(length);
            // A character that both begins and ends a syllable would need the
            // pairs decided one after another.
            if (pairBeginPlusOne(e) != 0 && pairEndPlusOne(e) != 0) return std::nullopt;
            if (pairBeginPlusOne(e) != 0) {
                if (++begins[script] > kMaxBegins) return std::nullopt;
                beginOrdinal[script][i] = static_cast<uint8_t>(begins[script]);
                w.pairCode[script][i] = static_cast<uint8_t>(script << 6 | begins[script] << 2);
            }
            if (pairEndPlusOne(e) != 0) {
                if (++ends[script] > kMaxEnds) return std::nullopt;
                endOrdinal[script][i] = static_cast<uint8_t>(ends[script]);
                w.pairCode[script][i] = static_cast<uint8_t>(script << 7 | ends[script]);
            }
        }

    w.pairRow.fill(kNoRow);
    for (int bs = 0; bs < 2; ++bs)
        for (unsigned bi = 0; bi < 128; ++bi) {
            if (beginOrdinal[bs][bi] == 0) continue;
            const unsigned begin = pairBeginPlusOne(lookup.entry[charKey(kScriptFirstBytes[bs], kSecondBase + bi)]);
            for (int es = 0; es < 2; ++es)
                for (unsigned ei = 0; ei < 128; ++ei) {
                    if (endOrdinal[es][ei] == 0) continue;
                    const unsigned end = pairEndPlusOne(lookup.entry[charKey(kScriptFirstBytes[es], kSecondBase + ei)]);
                    const int row = lookup.pairRow[begin * (lookup.pairEnds + 1) + end];
                    if (es != bs) {
                        if (row >= 0) return std::nullopt;  // a syllable across scripts has no code
                        continue;
                    }
                    w.pairRow[bs << 6 | beginOrdinal[bs][bi] << 2 | endOrdinal[es][ei]] =
                        row >= 0 ? static_cast<uint8_t>(row) : kNoRow;
                }
        }
    for (size_t row = 0; row < target.pairs.size(); ++row) {
        const Reading& r = target.pairs[row];
        for (unsigned k = 0; k < r.length; ++k) w.pairBytes[k][row] = static_cast<uint8_t>(r.bytes[k]);
        w.pairLength[row] = static_cast<uint8_t>(r.length);
    }
    return w;
}

#ifdef MOXELU_WIDE

#define MOXELU_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))

bool WideBlocksSupported() {
    static const bool supported = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                  __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
                                  __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2");
    return supported;
}

namespace {

using ByteIndex = std::array<uint8_t, 64>;

// Byte j picks byte j + shift.
constexpr ByteIndex shifted(int shift) {
    ByteIndex index{};
    for (int j = 0; j < 64; ++j) index[j] = static_cast<uint8_t>((j + shift) & 63);
    return index;
}

// For slots of four bytes per character, starting at character `first`:
// the character each slot byte belongs to.
constexpr ByteIndex slotOwners(int first) {
    ByteIndex index{};
    for (int j = 0; j < 64; ++j) index[j] = static_cast<uint8_t>(first + j / 4);
    return index;
}

// Slot byte k of a character comes from the k-th of four vectors of one byte
// per character, held two to a register: bytes 0 and 1 in the first (at 0
// and 32), bytes 2 and 3 in the second (at 64 and 96, as two-register
// look-ups count).
constexpr ByteIndex slotBytes(int first) {
    ByteIndex index{};
    for (int j = 0; j < 64; ++j) index[j] = static_cast<uint8_t>(first + j / 4 + 32 * (j % 4));
    return index;
}

constexpr ByteIndex kNext = shifted(1), kPrevious = shifted(-1);
constexpr ByteIndex kSlotOwners[2] = {slotOwners(0), slotOwners(16)};
constexpr ByteIndex kSlotBytes[2] = {slotBytes(0), slotBytes(16)};

MOXELU_WIDE_TARGET inline __m512i load(const ByteIndex& index) { return _mm512_loadu_si512(index.data()); }

// 128-entry byte look-up: the table's two halves are one register each.
MOXELU_WIDE_TARGET inline __m512i lookUp(const ByteTable& t, __m512i index) {
    return _mm512_permutex2var_epi8(_mm512_loadu_si512(t.data()), index, _mm512_loadu_si512(t.data() + 64));
}

// Per character, from the hiragana or the katakana table.
MOXELU_WIDE_TARGET inline __m512i lookUpKana(const ByteTable (&t)[2], __m512i index, __mmask64 katakana) {
    return _mm512_mask_blend_epi8(katakana, lookUp(t[0], index), lookUp(t[1], index));
}

}  // namespace

MOXELU_WIDE_TARGET bool StepWideBlock(Scan& s, const WideTables& w) {
    const __m512i text = _mm512_loadu_si512(s.in);
    const __m512i firsts = _mm512_zextsi256_si512(_mm512_cvtepi16_epi8(text));
    const __m512i seconds = _mm512_zextsi256_si512(_mm512_cvtepi16_epi8(_mm512_srli_epi16(text, 8)));
    const __mmask64 lineBreaks = _mm512_cmpeq_epi8_mask(firsts, _mm512_set1_epi8('\r')) &
                                 _mm512_cmpeq_epi8_mask(seconds, _mm512_set1_epi8('\n'));
    const uint64_t units = (_mm512_movepi8_mask(firsts) | lineBreaks) & 0xFFFFFFFF;
    const unsigned count = static_cast<unsigned>(_tzcnt_u64(~units));  // 0 to 32 characters from s.in
    // The last one is only looked at, for a syllable begun before it.
    const unsigned decided = count < 32 ? count : 31;
    const __mmask64 fullWidthSpaces = _mm512_cmpeq_epi8_mask(firsts, _mm512_set1_epi8(static_cast<char>(0xA1))) &
                                      _mm512_cmpeq_epi8_mask(seconds, _mm512_set1_epi8(static_cast<char>(0xA1)));
    if (decided == 0 || (fullWidthSpaces & _bzhi_u64(~0ull, count)) != 0) return false;
    const __mmask64 live = _bzhi_u64(~0ull, count);

    const __mmask64 katakana = _mm512_cmpeq_epi8_mask(firsts, _mm512_set1_epi8(static_cast<char>(0xA5)));
    const __mmask64 kana = (_mm512_cmpeq_epi8_mask(firsts, _mm512_set1_epi8(static_cast<char>(0xA4))) | katakana) &
                           _mm512_cmpge_epu8_mask(seconds, _mm512_set1_epi8(static_cast<char>(kSecondBase))) & live;
    const __m512i index = _mm512_sub_epi8(seconds, _mm512_set1_epi8(static_cast<char>(kSecondBase)));

    // Contracted syllables: a character's begin code with the next one's end.
    const __m512i code = _mm512_maskz_mov_epi8(kana, lookUpKana(w.pairCode, index, katakana));
    const __m512i nextCode = _mm512_permutexvar_epi8(load(kNext), code);
    const __m512i pairIndex = _mm512_or_si512(_mm512_and_si512(code, _mm512_set1_epi8(0x7C)),
                                              _mm512_and_si512(nextCode, _mm512_set1_epi8(0x03)));
    const __mmask64 sameScript = _mm512_testn_epi8_mask(
        _mm512_xor_si512(_mm512_add_epi8(code, code), nextCode), _mm512_set1_epi8(static_cast<char>(0x80)));
    const __m512i row = lookUp(w.pairRow, pairIndex);
    const __mmask64 pairs = _mm512_cmpneq_epi8_mask(row, _mm512_set1_epi8(static_cast<char>(kNoRow))) &
                            sameScript & _bzhi_u64(~0ull, decided);
    const __mmask64 taken = pairs << 1;
    const unsigned consumed = decided + static_cast<unsigned>(taken >> decided & 1);
    const __m512i previousRow = _mm512_permutexvar_epi8(load(kPrevious), row);

    // The bytes each character writes, in four vectors of one byte per character.
    __m512i slotBytes[4];
    for (int k = 0; k < 4; ++k) {
        __m512i b = _mm512_mask_blend_epi8(kana, k == 0 ? firsts : k == 1 ? seconds : _mm512_setzero_si512(),
                                           lookUpKana(w.bytes[k], index, katakana));
        b = _mm512_mask_blend_epi8(pairs, b, lookUp(w.pairBytes[k], row));
        slotBytes[k] = _mm512_mask_blend_epi8(taken, b, lookUp(w.pairBytes[k + 4], previousRow));
    }
    const __m512i four = _mm512_set1_epi8(4);
    __m512i length = _mm512_mask_blend_epi8(kana, _mm512_set1_epi8(2), lookUpKana(w.length, index, katakana));
    length = _mm512_mask_blend_epi8(pairs, length, _mm512_min_epu8(lookUp(w.pairLength, row), four));
    length = _mm512_mask_blend_epi8(taken, length, _mm512_subs_epu8(lookUp(w.pairLength, previousRow), four));
    length = _mm512_maskz_mov_epi8(_bzhi_u64(~0ull, consumed), length);

    // A reading that begins a line loses its first space.
    const __mmask64 lineStarts = (lineBreaks & live) << 1 | (s.line == kAfterCRLF ? 1 : 0);
    const uint64_t drops = _mm512_mask_cmpeq_epi8_mask(lineStarts & ~taken, slotBytes[0], _mm512_set1_epi8(' '));

    // Four bytes per character, sixteen characters to a vector, then only the bytes written.
    const __m512i low = _mm512_inserti64x4(slotBytes[0], _mm512_castsi512_si256(slotBytes[1]), 1);
    const __m512i high = _mm512_inserti64x4(slotBytes[2], _mm512_castsi512_si256(slotBytes[3]), 1);
    for (int half = 0; half < 2; ++half) {
        const __m512i slots = _mm512_permutex2var_epi8(low, load(kSlotBytes[half]), high);
        const __m512i slotLength = _mm512_permutexvar_epi8(load(kSlotOwners[half]), length);
        __mmask64 keep = _mm512_cmplt_epu8_mask(_mm512_set1_epi32(0x03020100), slotLength);
        keep &= ~_pdep_u64(drops >> 16 * half, 0x1111111111111111);
        _mm512_storeu_si512(s.out, _mm512_maskz_compress_epi8(keep, slots));
        s.out += _mm_popcnt_u64(keep);
    }
    s.in += 2 * consumed;
    s.line = lineBreaks >> (consumed - 1) & 1 ? kAfterCRLF : kMidLine;
    s.lastNonSpaceEnd = s.out;
    return true;
}

#else

bool WideBlocksSupported() { return false; }
bool StepWideBlock(Scan&, const WideTables&) { return false; }

#endif

}  // namespace moxelu
