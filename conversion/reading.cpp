// One left-to-right scan gives what replacing every table row over the whole
// text, then the line starts, then trimming would give: kana patterns are
// whole characters, readings hold no kana and no line breaks, and contracted
// syllables never overlap, so each character start is decided once.
#include "reading.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kana_lookup.h"

namespace moxelu {

namespace {

constexpr unsigned char kSpace = 0x20;
constexpr unsigned char kFullWidthSpaceByte = 0xA1;  // 0xA1 0xA1 is the full-width space
constexpr size_t kCopyWidth = 8;                      // readings up to this length are copied in one move

struct Reading {
    const char* bytes;  // followed by kCopyWidth readable bytes
    uint32_t length;
};

// A reading held in a word, for the run-of-four path.
struct ShortReading {
    uint64_t bytes;
    uint32_t length;
};

// The readings of one conversion target, padded so that a short one can be
// copied with a fixed-size move.
struct ReadingPool {
    std::vector<char> bytes;
    std::vector<Reading> rows;
    size_t longest = 0;
};

ReadingPool poolOf(const KanaTable& readings, size_t rows) {
    ReadingPool pool;
    std::vector<size_t> offsets;
    for (size_t row = 0; row < rows; ++row) {
        // Rows beyond the reading table read as the empty text.
        const Text& reading = row < readings.size() ? readings[row] : Text();
        offsets.push_back(pool.bytes.size());
        pool.bytes.insert(pool.bytes.end(), reading.begin(), reading.end());
        pool.bytes.insert(pool.bytes.end(), kCopyWidth, '\0');
        pool.longest = std::max(pool.longest, reading.size());
    }
    for (size_t row = 0; row < rows; ++row) {
        const size_t length = (row + 1 < rows ? offsets[row + 1] : pool.bytes.size()) - offsets[row] - kCopyWidth;
        pool.rows.push_back({pool.bytes.data() + offsets[row], static_cast<uint32_t>(length)});
    }
    return pool;
}

// Row 0 is the character itself, then the single readings, the pair
// readings, and last the empty reading of a character that a pair took along.
// Empty when a reading does not fit in a word.
std::vector<ShortReading> shortReadingsOf(const ReadingPool& singles, const ReadingPool& pairs) {
    std::vector<ShortReading> rows;
    if (singles.longest > kCopyWidth || pairs.longest > kCopyWidth) return rows;
    rows.push_back({0, 2});
    for (const ReadingPool* pool : {&singles, &pairs})
        for (const Reading& r : pool->rows) {
            ShortReading s{0, r.length};
            std::memcpy(&s.bytes, r.bytes, kCopyWidth);
            rows.push_back(s);
        }
    rows.push_back({0, 0});
    return rows;
}

const int16_t* pairRowsOf(const KanaLookup& lookup) {
    static const int16_t noPair[1] = {-1};  // before the tables are built
    return lookup.pairRow.empty() ? noPair : lookup.pairRow.data();
}

const uint32_t* entriesOf(const KanaLookup& lookup) {
    static const std::vector<uint32_t> noKana(kCharKeys, 0);  // before the tables are built
    return lookup.entry.empty() ? noKana.data() : lookup.entry.data();
}

enum LineState : unsigned char { kMidLine, kAfterCR, kAfterCRLF };

// Everything the scan reads and where it stands, in locals the compiler can
// keep in registers.
struct Scan {
    const unsigned char* in;
    const unsigned char* end;
    char* out;
    char* lastNonSpaceEnd;  // the output ends here once trailing spaces are trimmed
    const uint32_t* entry;
    const int16_t* pairRow;
    unsigned pairStride;
    const Reading* pairs;
    const Reading* singles;
    const ShortReading* shortReadings;  // null when the run-of-four path cannot be taken
    unsigned firstPairRow;              // where the pair readings begin in shortReadings
    unsigned consumedRow;
    LineState line;
    bool brokenEnd;
};

inline void emit(Scan& s, Reading r) {
    const char* bytes = r.bytes;
    uint32_t length = r.length;
    if (length == 0) return;
    // The line-start rule: one space directly after CR LF goes.
    if (s.line == kAfterCRLF && static_cast<unsigned char>(bytes[0]) == kSpace) ++bytes, --length;
    s.line = kMidLine;
    if (length <= kCopyWidth)
        std::memcpy(s.out, bytes, kCopyWidth);
    else
        std::memcpy(s.out, bytes, length);
    s.out += length;
    s.lastNonSpaceEnd = s.out;  // readings end in a letter or a Chinese character
}

// Handles the character at s.in and moves past it.
inline void step(Scan& s) {
    const unsigned char c = s.in[0];
    if (c < 0x80) {
        s.in += 1;
        if (c == kSpace) {
            if (s.line == kAfterCRLF) {
                s.line = kMidLine;
                return;
            }
        } else {
            s.lastNonSpaceEnd = s.out + 1;
        }
        s.line = c == '\r' ? kAfterCR : (c == '\n' && s.line == kAfterCR ? kAfterCRLF : kMidLine);
        *s.out++ = static_cast<char>(c);
        return;
    }
    if (s.end - s.in < 2) {  // a broken character at the end: trimming drops it
        s.brokenEnd = true;
        s.in += 1;
        return;
    }
    const unsigned char c1 = s.in[1];
    const uint32_t e = s.entry[charKey(c, c1)];
    if (e != 0) {
        if (pairBeginPlusOne(e) != 0 && s.end - s.in >= 4 && s.in[2] >= 0x80) {
            const unsigned end = pairEndPlusOne(s.entry[charKey(s.in[2], s.in[3])]);
            const int row = end ? s.pairRow[pairBeginPlusOne(e) * s.pairStride + end] : -1;
            if (row >= 0) {
                s.in += 4;
                emit(s, s.pairs[row]);
                return;
            }
        }
        if (singleRowPlusOne(e) != 0) {
            s.in += 2;
            emit(s, s.singles[singleRowPlusOne(e) - 1]);
            return;
        }
    }
    s.in += 2;
    s.line = kMidLine;
    s.out[0] = static_cast<char>(c);
    s.out[1] = static_cast<char>(c1);
    s.out += 2;
    if (!(c == kFullWidthSpaceByte && c1 == kFullWidthSpaceByte)) s.lastNonSpaceEnd = s.out;
}

constexpr uint64_t kAllFirstBits = 0x8080808080808080;
constexpr unsigned kFastWindow = 16;  // bytes that must remain for the run-of-four path

inline uint32_t entryOfWord(const Scan& s, uint64_t word, unsigned shift) {
    const unsigned w = static_cast<uint16_t>(word >> shift);  // first byte in the low half
    return s.entry[(w & 0x7F) << 8 | w >> 8];
}

// One character of a run: `row` picks its reading in s.shortReadings, where
// row 0 means the character itself and consumedRow a character that closed
// the contracted syllable before it.
inline void emitInRun(Scan& s, unsigned row, uint64_t word, unsigned shift) {
    const ShortReading r = s.shortReadings[row];
    const uint64_t bytes = row ? r.bytes : static_cast<uint16_t>(word >> shift);
    std::memcpy(s.out, &bytes, sizeof bytes);
    s.out += r.length;
}

// Whether one of the four characters in the word is a full-width space.
inline bool hasFullWidthSpace(uint64_t word) {
    const uint64_t x = word ^ 0xA1A1A1A1A1A1A1A1;  // a zero lane is a full-width space
    for (unsigned shift = 0; shift < 64; shift += 16)
        if (static_cast<uint16_t>(x >> shift) == 0) return true;
    return false;
}

// Eight bytes that all have the top bit are four two-byte characters; they
// are decided together, without a branch per character. A contracted
// syllable may start at any of them; one that starts at the fourth takes the
// character after the eight bytes along.
inline bool stepRunOfFour(Scan& s) {
    uint64_t word;
    std::memcpy(&word, s.in, sizeof word);
    // Spaces and line starts are rare enough to be left to the step by step
    // path; so every character here ends the text so far in a non-space.
    if ((word & kAllFirstBits) != kAllFirstBits || s.line == kAfterCRLF || hasFullWidthSpace(word)) return false;
    const uint32_t e[5] = {entryOfWord(s, word, 0), entryOfWord(s, word, 16), entryOfWord(s, word, 32),
                           entryOfWord(s, word, 48), s.in[8] >= 0x80 ? s.entry[charKey(s.in[8], s.in[9])] : 0};
    if (pairEndPlusOne(e[1] | e[2] | e[3] | e[4]) == 0) {  // the common case: no syllable can close here
        for (int j = 0; j < 4; ++j) emitInRun(s, singleRowPlusOne(e[j]), word, 16 * j);
        s.in += 8;
        s.line = kMidLine;
        s.lastNonSpaceEnd = s.out;
        return true;
    }
    int pairRow[4];
    bool pair[4];
    for (int j = 0; j < 4; ++j) {
        pairRow[j] = s.pairRow[pairBeginPlusOne(e[j]) * s.pairStride + pairEndPlusOne(e[j + 1])];
        pair[j] = pairRow[j] >= 0;
    }
    // A character that would both close one syllable and open the next is left to the step by step path.
    if ((pair[0] && pair[1]) | (pair[1] && pair[2]) | (pair[2] && pair[3])) return false;
    for (int j = 0; j < 4; ++j) {
        const unsigned row = j > 0 && pair[j - 1] ? s.consumedRow
                             : pair[j]            ? s.firstPairRow + static_cast<unsigned>(pairRow[j])
                                                  : singleRowPlusOne(e[j]);
        emitInRun(s, row, word, 16 * j);
    }
    s.in += pair[3] ? 10 : 8;
    s.line = kMidLine;
    s.lastNonSpaceEnd = s.out;
    return true;
}

// Length of the spaces at the start of [begin, end), which holds whole characters.
size_t leadingSpaces(const char* begin, const char* end) {
    const char* p = begin;
    while (p < end) {
        if (static_cast<unsigned char>(*p) == kSpace)
            p += 1;
        else if (end - p >= 2 && static_cast<unsigned char>(p[0]) == kFullWidthSpaceByte &&
                 static_cast<unsigned char>(p[1]) == kFullWidthSpaceByte)
            p += 2;
        else
            break;
    }
    return static_cast<size_t>(p - begin);
}

}  // namespace

Text ConvertReadings(const Text& source, const KanaTable& pairReadings, const KanaTable& singleReadings) {
    const KanaLookup& lookup = kanaLookup;
    const ReadingPool pairs = poolOf(pairReadings, lookup.pairRows);
    const ReadingPool singles = poolOf(singleReadings, lookup.singleRows);
    const std::vector<ShortReading> shortReadings = shortReadingsOf(singles, pairs);

    // A two-byte kana gives at most its single reading, a four-byte syllable
    // its pair reading, anything else itself: bound the growth per input byte.
    const size_t n = source.size();
    const size_t growth = std::max({size_t{1}, (singles.longest + 1) / 2, (pairs.longest + 3) / 4});
    const size_t capacity = n * growth + kCopyWidth;

    Text result;
    result.resize_and_overwrite(capacity, [&](char* buffer, size_t) {
        const auto* in = reinterpret_cast<const unsigned char*>(source.data());
        Scan s{in,
               in + n,
               buffer,
               buffer,
               entriesOf(lookup),
               pairRowsOf(lookup),
               static_cast<unsigned>(lookup.pairEnds + 1),
               pairs.rows.data(),
               singles.rows.data(),
               shortReadings.empty() ? nullptr : shortReadings.data(),
               static_cast<unsigned>(1 + singles.rows.size()),
               static_cast<unsigned>(1 + singles.rows.size() + pairs.rows.size()),
               kMidLine,
               false};
        // Leading spaces are trimmed: until a non-space is written, drop what was written.
        while (s.in < s.end && s.lastNonSpaceEnd == buffer) {
            step(s);
            if (s.lastNonSpaceEnd == buffer) s.out = buffer;
        }
        if (s.lastNonSpaceEnd != buffer) {
            const size_t skip = leadingSpaces(buffer, s.out);
            std::memmove(buffer, buffer + skip, static_cast<size_t>(s.out - buffer) - skip);
            s.out -= skip;
            s.lastNonSpaceEnd -= skip;
        }
        if (s.shortReadings)
            while (s.end - s.in >= kFastWindow)
                if (!stepRunOfFour(s)) step(s);
        while (s.in < s.end) step(s);
        // Trailing spaces go unless the text ended in a broken character, which goes instead.
        return static_cast<size_t>((s.brokenEnd ? s.out : s.lastNonSpaceEnd) - buffer);
    });
    return result;
}

Text ConvertToRomaji(const Text& source) {
    return ConvertReadings(source, kanaTables.romajiPairs, kanaTables.romajiSingles);
}

Text ConvertToHomophones(const Text& source) {
    return ConvertReadings(source, kanaTables.homophonePairs, kanaTables.homophoneSingles);
}

}  // namespace moxelu
