#include "reading_wide.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "reading_target.h"

namespace moxelu {

namespace {

constexpr unsigned char kScriptFirstBytes[2] = {0xA4, 0xA5};  // hiragana, katakana
constexpr unsigned kSecondBase = 0xA1;  // no kana has a lower second byte
// A table's index is the second byte - kIndexBase, and 0 below that: index 0 holds nothing.
constexpr unsigned kIndexBase = kSecondBase - 1;
constexpr uint8_t kNoRow = 0xFF;
constexpr unsigned kMaxBegins = 15, kMaxEnds = 3;

// What a character of the kana rows is to the conversion.
struct KanaPart {
    const Reading* reading;  // null where it has none and stays itself
    unsigned begin, end;     // the ids + 1 by which it begins or ends a syllable
};

KanaPart partOf(const KanaLookup& lookup, const ReadingTarget& target, int script, unsigned i) {
    const unsigned second = kIndexBase + i;
    const uint32_t e = second <= 0xFF ? lookup.entry[charKey(kScriptFirstBytes[script], second)] : 0;
    return {singleRowPlusOne(e) ? &target.singles[singleRowPlusOne(e) - 1] : nullptr, pairBeginPlusOne(e),
            pairEndPlusOne(e)};
}

bool sameReading(const Reading* a, const Reading* b) {
    if (!a || !b) return a == b;
    return a->length == b->length && std::memcmp(a->bytes, b->bytes, a->length) == 0;
}

}  // namespace

std::optional<WideTables> PrepareWideTables(const KanaLookup& lookup, const ReadingTarget& target) {
    if (lookup.entry.empty() || target.singles.size() != lookup.singleRows) return std::nullopt;
    // Every kana must lie where the kana tables reach, and every reading fit
    // a wide step: singles in four bytes, pairs in eight, none empty, since a
    // wide step drops a line start's space from the reading after CR LF, and
    // none with a zero byte, since a wide step writes the bytes that are not zero.
    if (!KanaInKanaRows(lookup, kSecondBase)) return std::nullopt;
    const auto fits = [](const Reading& r, uint32_t longest) {
        return r.length != 0 && r.length <= longest && std::memchr(r.bytes, 0, r.length) == nullptr;
    };
    for (const Reading& r : target.singles)
        if (!fits(r, 4)) return std::nullopt;
    // Each syllable's first part, the longer ones' rest and one empty rest
    // must fit a short table; the longer ones are numbered first.
    std::vector<uint8_t> wideRow;
    unsigned longer = 0;
    for (const Reading& r : target.pairs) {
        if (!fits(r, 8)) return std::nullopt;
        longer += r.length > 4;
    }
    if (target.pairs.size() + longer + 1 > std::tuple_size_v<ShortByteTable>) return std::nullopt;
    unsigned nextLonger = 0, nextShorter = longer;
    for (const Reading& r : target.pairs) wideRow.push_back(static_cast<uint8_t>(r.length > 4 ? nextLonger++ : nextShorter++));

    // One table serves both scripts: a hiragana and the katakana with the
    // same second byte must read alike and play the same part in syllables.
    WideTables w{};
    KanaPart parts[2][128];
    unsigned begins = 0, ends = 0;
    uint8_t beginOrdinal[128] = {}, endOrdinal[128] = {};
    for (unsigned i = 0; i < 128; ++i) {
        const KanaPart h = parts[0][i] = partOf(lookup, target, 0, i);
        const KanaPart k = parts[1][i] = partOf(lookup, target, 1, i);
        if (!sameReading(h.reading, k.reading) || (h.begin != 0) != (k.begin != 0) || (h.end != 0) != (k.end != 0))
            return std::nullopt;
        // A character that both begins and ends a syllable would need the
        // syllables decided one after another.
        if (h.begin != 0 && h.end != 0) return std::nullopt;
        if (h.reading) {
            for (unsigned b = 0; b < h.reading->length; ++b) w.bytes[b][i] = static_cast<uint8_t>(h.reading->bytes[b]);
        }
        if (h.begin != 0 && ++begins > kMaxBegins) return std::nullopt;
        if (h.end != 0 && ++ends > kMaxEnds) return std::nullopt;
        beginOrdinal[i] = h.begin ? static_cast<uint8_t>(begins) : 0;
        endOrdinal[i] = h.end ? static_cast<uint8_t>(ends) : 0;
        w.pairCode[i] = static_cast<uint8_t>(beginOrdinal[i] << 2 | endOrdinal[i]);
    }

    // The syllable's row, the same in both scripts and none across them.
    w.pairRow.fill(kNoRow);
    const unsigned stride = static_cast<unsigned>(lookup.pairEnds + 1);
    for (unsigned b = 0; b < 128; ++b)
        for (unsigned e = 0; e < 128; ++e) {
            if (beginOrdinal[b] == 0 || endOrdinal[e] == 0) continue;
            int rows[2][2];
            for (int bs = 0; bs < 2; ++bs)
                for (int es = 0; es < 2; ++es) rows[bs][es] = lookup.pairRow[parts[bs][b].begin * stride + parts[es][e].end];
            if (rows[0][0] != rows[1][1] || rows[0][1] >= 0 || rows[1][0] >= 0) return std::nullopt;
            if (rows[0][0] >= 0) w.pairRow[beginOrdinal[b] << 2 | endOrdinal[e]] = wideRow[rows[0][0]];
        }
    w.restFirst = static_cast<uint8_t>(target.pairs.size());
    w.noRest = static_cast<uint8_t>(target.pairs.size() + longer);
    for (size_t row = 0; row < target.pairs.size(); ++row) {
        const Reading& r = target.pairs[row];
        for (unsigned b = 0; b < r.length; ++b)
            w.pairBytes[b % 4][wideRow[row] + (b < 4 ? 0 : w.restFirst)] = static_cast<uint8_t>(r.bytes[b]);
    }
    return w;
}

#ifdef MOXELU_WIDE

bool WideStepsSupported() {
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

// Slot byte k of a character comes from the k-th of four vectors of one byte
// per character, held two to a register for thirty-two characters: bytes 0
// and 1 in the first (at 0 and 32), bytes 2 and 3 in the second (at 64 and
// 96, as two-register look-ups count).
constexpr ByteIndex slotBytes(int first) {
    ByteIndex index{};
    for (int j = 0; j < 64; ++j) index[j] = static_cast<uint8_t>(first + j / 4 + 32 * (j % 4));
    return index;
}

// Byte j picks byte 2j + offset of two registers: the first or the second
// bytes of 64 characters.
constexpr ByteIndex everyOther(int offset) {
    ByteIndex index{};
    for (int j = 0; j < 64; ++j) index[j] = static_cast<uint8_t>((2 * j + offset) & 127);
    return index;
}

constexpr ByteIndex kNext = shifted(1), kPrevious = shifted(-1);
constexpr ByteIndex kEvenBytes = everyOther(0), kOddBytes = everyOther(1);
constexpr ByteIndex kSlotBytes[2] = {slotBytes(0), slotBytes(16)};

MOXELU_WIDE_CODE inline __m512i load(const ByteIndex& index) { return _mm512_loadu_si512(index.data()); }

// 128-entry byte look-up: the table's two halves are one register each.
MOXELU_WIDE_CODE inline __m512i lookUp(const ByteTable& t, __m512i index) {
    return _mm512_permutex2var_epi8(_mm512_loadu_si512(t.data()), index, _mm512_loadu_si512(t.data() + 64));
}

// 64-entry byte look-up, which costs a processor half as much.
MOXELU_WIDE_CODE inline __m512i lookUp(const ShortByteTable& t, __m512i index) {
    return _mm512_permutexvar_epi8(index, _mm512_loadu_si512(t.data()));
}

// Where in the pair tables the rest of a row's reading is.
inline unsigned restOf(const WideTables& w, unsigned row) { return std::min<unsigned>(w.restFirst + row, w.noRest); }

// A syllable begun at a wide step's last decided character takes the next
// wide step's first: its row, for the rest of the reading.
struct Carry {
    unsigned taken;
    uint8_t row;
};

// Writes what the carried character adds, and steps past it.
inline void flushCarry(Scan& s, const WideTables& w, Carry& carry) {
    if (!carry.taken) return;
    const unsigned at = restOf(w, carry.row);
    for (int k = 0; k < 4 && w.pairBytes[k][at] != 0; ++k) *s.out++ = static_cast<char>(w.pairBytes[k][at]);
    s.in += 2;
    s.line = kMidLine;
    s.lastNonSpaceEnd = s.out;
    carry.taken = 0;
}

// Which two-byte lanes of 64 bytes hold CR LF, a character for a wide step (a
// two-byte one, or CR LF) and a full-width space.
struct Lanes {
    uint32_t lineBreaks, units, fullWidthSpaces;
};

MOXELU_WIDE_CODE MOXELU_INLINE Lanes lanesOf(__m512i text) {
    const uint32_t lineBreaks = _mm512_cmpeq_epi16_mask(text, _mm512_set1_epi16(0x0A0D));
    return {lineBreaks, _mm512_movepi16_mask(_mm512_slli_epi16(text, 8)) | lineBreaks,
            _mm512_cmpeq_epi16_mask(text, _mm512_set1_epi16(static_cast<short>(0xA1A1)))};
}

inline uint64_t joined(uint32_t low, uint32_t high) { return low | uint64_t{high} << 32; }

// One wide step: the characters it took, or 0, with nothing done, where fewer
// than `shortest` at s.in are for one.
MOXELU_WIDE_CODE MOXELU_INLINE unsigned wideStep(Scan& s, const WideTables& w, Carry& carry, unsigned shortest) {
    prefetchAhead(s.in);
    const __m512i text[2] = {_mm512_loadu_si512(s.in), _mm512_loadu_si512(s.in + 64)};
    // How far the step reaches depends on these few instructions alone, so
    // that the next step's read need not wait for the look-ups.
    // A full-width space ends a wide step too: it is a space to the trim.
    const Lanes low = lanesOf(text[0]), high = lanesOf(text[1]);
    const uint64_t lineBreaks = joined(low.lineBreaks, high.lineBreaks);
    const uint64_t units = joined(low.units, high.units);
    const uint64_t fullWidthSpaces = joined(low.fullWidthSpaces, high.fullWidthSpaces);
    const unsigned count = static_cast<unsigned>(_tzcnt_u64(~units | fullWidthSpaces));  // 0 to 64 characters
    // The last one is only looked at, for a syllable begun before it.
    const unsigned decided = count < 64 ? count : 63;
    const uint64_t live = _bzhi_u64(~0ull, count);
    if (decided < shortest) return 0;

    const __m512i firsts = _mm512_permutex2var_epi8(text[0], load(kEvenBytes), text[1]);
    const __m512i seconds = _mm512_permutex2var_epi8(text[0], load(kOddBytes), text[1]);
    const __mmask64 katakana = _mm512_cmpeq_epi8_mask(firsts, _mm512_set1_epi8(static_cast<char>(0xA5)));
    const __mmask64 kanaRows = _mm512_cmpeq_epi8_mask(_mm512_and_si512(firsts, _mm512_set1_epi8(static_cast<char>(0xFE))),
                                                      _mm512_set1_epi8(static_cast<char>(0xA4))) & live;
    const __m512i index = _mm512_subs_epu8(seconds, _mm512_set1_epi8(static_cast<char>(kIndexBase)));
    const __m512i readingStart = lookUp(w.bytes[0], index);
    const __mmask64 read = _mm512_mask_test_epi8_mask(kanaRows, readingStart, readingStart);

    // Contracted syllables: a character's begin code with the next one's end, in the same script.
    const __m512i code = _mm512_maskz_mov_epi8(kanaRows, lookUp(w.pairCode, index));
    const __m512i nextCode = _mm512_permutexvar_epi8(load(kNext), code);
    const __m512i pairIndex = _mm512_or_si512(_mm512_and_si512(code, _mm512_set1_epi8(0x3C)),
                                              _mm512_and_si512(nextCode, _mm512_set1_epi8(0x03)));
    const __m512i row = lookUp(w.pairRow, pairIndex);
    const __mmask64 pairs = _mm512_cmpneq_epi8_mask(row, _mm512_set1_epi8(static_cast<char>(kNoRow))) &
                            ~(katakana ^ katakana >> 1) & _bzhi_u64(~0ull, decided);
    const __mmask64 taken = pairs << 1 | carry.taken;
    // A syllable's first four bytes go where it begins, the rest where the character it takes was.
    const __m512i previousRow = _mm512_mask_set1_epi8(_mm512_permutexvar_epi8(load(kPrevious), row), 1,
                                                      static_cast<char>(carry.row));
    const __m512i restAt = _mm512_min_epu8(_mm512_add_epi8(previousRow, _mm512_set1_epi8(static_cast<char>(w.restFirst))),
                                           _mm512_set1_epi8(static_cast<char>(w.noRest)));
    const __m512i pairAt = _mm512_mask_blend_epi8(taken, row, restAt);

    // The bytes each character writes, in four vectors of one byte per character.
    __m512i slotBytes[4];
    for (int k = 0; k < 4; ++k) {
        const __m512i self = k == 0 ? firsts : k == 1 ? seconds : _mm512_setzero_si512();
        const __m512i b = _mm512_mask_blend_epi8(read, self, k == 0 ? readingStart : lookUp(w.bytes[k], index));
        slotBytes[k] = _mm512_mask_blend_epi8(pairs | taken, b, lookUp(w.pairBytes[k], pairAt));
    }

    // A reading that begins a line loses its first space.
    const __mmask64 lineStarts = (lineBreaks & live) << 1 | (s.line == kAfterCRLF ? 1 : 0);
    const uint64_t drops = _mm512_mask_cmpeq_epi8_mask(lineStarts & ~taken, slotBytes[0], _mm512_set1_epi8(' '));

    // Four bytes per character, sixteen characters to a vector, then only the
    // bytes written: neither a text nor a reading holds a zero byte, so the
    // bytes that are not zero, of the decided characters. Each pair of
    // vectors takes half the characters: slot bytes 0 and 1 of them in one
    // register, 2 and 3 in the other.
    const __m512i pairsOfSlots[2][2] = {
        {_mm512_inserti64x4(slotBytes[0], _mm512_castsi512_si256(slotBytes[1]), 1),
         _mm512_inserti64x4(slotBytes[2], _mm512_castsi512_si256(slotBytes[3]), 1)},
        {_mm512_shuffle_i64x2(slotBytes[0], slotBytes[1], 0xEE), _mm512_shuffle_i64x2(slotBytes[2], slotBytes[3], 0xEE)}};
    const uint64_t decidedMask = _bzhi_u64(~0ull, decided);
    for (int quarter = 0; quarter < 4; ++quarter) {
        constexpr uint64_t kSlotFirsts = 0x1111111111111111;  // each character's first of four slot bytes
        const __m512i(&from)[2] = pairsOfSlots[quarter / 2];
        const __m512i slots = _mm512_permutex2var_epi8(from[0], load(kSlotBytes[quarter % 2]), from[1]);
        const uint64_t decidedSlots = _pdep_u64(decidedMask >> 16 * quarter, kSlotFirsts) * 0xF;
        const uint64_t droppedSlots = _pdep_u64(drops >> 16 * quarter, kSlotFirsts);
        const __mmask64 keep = _mm512_test_epi8_mask(slots, slots) & decidedSlots & ~droppedSlots;
        _mm512_storeu_si512(s.out, _mm512_maskz_compress_epi8(keep, slots));
        s.out += _mm_popcnt_u64(keep);
    }
    s.in += 2 * decided;
    s.line = lineBreaks >> (decided - 1) & 1 ? kAfterCRLF : kMidLine;
    s.lastNonSpaceEnd = s.out;
    carry.taken = static_cast<unsigned>(pairs >> 62 & 1);
    carry.row = static_cast<uint8_t>(_mm_extract_epi8(_mm512_extracti32x4_epi32(row, 3), 14));  // byte 62
    return decided;
}

}  // namespace

// Between wide steps, ASCII other than CR LF and full-width spaces are taken
// one at a time, as the plain step takes them, so that a space or a word in
// running text does not end the wide steps. A longer stretch of them does,
// and so do short wide steps one after another, which the narrower paths
// take for less.
constexpr unsigned kLongestStepsBetweenWideSteps = 16;
constexpr unsigned kMostShortWideStepsInARow = 2;

MOXELU_WIDE_CODE bool TakeWideSteps(Scan& scan, const WideTables& w, const unsigned char* stop) {
    Scan s = scan;  // a local copy, which the wide steps' writes to the output cannot alias
    Carry carry{0, 0};
    if (s.in >= stop || s.end - s.in < kReadingWideWindow || !wideStep(s, w, carry, kShortestWideStep)) return false;
    unsigned steps = 0;           // characters taken one at a time since the last wide step
    unsigned shortWideSteps = 0;  // wide steps in a row that took fewer than kShortestWideStep
    while (s.in < stop && s.end - s.in >= kReadingWideWindow) {
        // A carried character is a kana, so it always goes to the next wide step.
        const unsigned char c = s.in[0];
        if (c < 0x80 && !(c == '\r' && s.in[1] == '\n')) {
            if (++steps > kLongestStepsBetweenWideSteps) break;
            stepAscii(s);
        } else if (c == 0xA1 && s.in[1] == 0xA1) {
            if (++steps > kLongestStepsBetweenWideSteps) break;
            std::memcpy(s.out, s.in, 2);  // kept, but as a space it does not end the text so far
            s.out += 2;
            s.in += 2;
            s.line = kMidLine;
        } else {
            const unsigned taken = wideStep(s, w, carry, 1);  // a two-byte character or CR LF at least
            shortWideSteps = taken < kShortestWideStep ? shortWideSteps + 1 : 0;
            if (taken == 0 || shortWideSteps == kMostShortWideStepsInARow) break;
            steps = 0;
        }
    }
    flushCarry(s, w, carry);
    scan = s;
    return true;
}

#else

bool WideStepsSupported() { return false; }
bool TakeWideSteps(Scan&, const WideTables&, const unsigned char*) { return false; }

#endif

}  // namespace moxelu
