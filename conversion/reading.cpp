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

// The readings of one conversion target, each padded so that a short one can
// be copied with a fixed-size move.
struct ReadingPool {
    std::vector<char> bytes;
    std::vector<uint32_t> offset;
    std::vector<uint32_t> length;
    size_t longest = 0;

    void add(const Text& reading) {
        offset.push_back(static_cast<uint32_t>(bytes.size()));
        length.push_back(static_cast<uint32_t>(reading.size()));
        bytes.insert(bytes.end(), reading.begin(), reading.end());
        bytes.insert(bytes.end(), kCopyWidth, '\0');
        longest = std::max(longest, reading.size());
    }
};

ReadingPool poolOf(const KanaTable& readings, size_t rows) {
    ReadingPool pool;
    // Rows beyond the reading table read as the empty text.
    for (size_t row = 0; row < rows; ++row) pool.add(row < readings.size() ? readings[row] : Text());
    return pool;
}

enum LineState : unsigned char { kMidLine, kAfterCR, kAfterCRLF };

// The scan's position and what it has seen so far.
struct Scan {
    const unsigned char* in;
    const unsigned char* end;
    char* out;
    char* lastNonSpaceEnd;  // the output ends here once trailing spaces are trimmed
    LineState line = kMidLine;
    bool brokenEnd = false;
};

inline void emitReading(Scan& s, const ReadingPool& pool, int row) {
    const char* r = pool.bytes.data() + pool.offset[row];
    uint32_t len = pool.length[row];
    if (len == 0) return;
    // The line-start rule: one space directly after CR LF goes.
    if (s.line == kAfterCRLF && static_cast<unsigned char>(r[0]) == kSpace) ++r, --len;
    s.line = kMidLine;
    if (len <= kCopyWidth)
        std::memcpy(s.out, r, kCopyWidth);
    else
        std::memcpy(s.out, r, len);
    s.out += len;
    s.lastNonSpaceEnd = s.out;  // readings end in a letter or a Chinese character
}

// Handles the character at s.in and moves past it.
inline void step(Scan& s, const KanaLookup& lookup, const ReadingPool& pairs, const ReadingPool& singles) {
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
    const int slot = lookup.leadSlot[c];
    if (slot >= 0) {
        const int key = slot * 256 + c1;
        if (lookup.pairEndCount > 0 && s.end - s.in >= 4 && lookup.leadSlot[s.in[2]] >= 0) {
            const int endId = lookup.pairEndId[lookup.leadSlot[s.in[2]] * 256 + s.in[3]];
            if (endId >= 0) {
                const int row = lookup.pairRow[key * lookup.pairEndCount + endId];
                if (row >= 0) {
                    s.in += 4;
                    emitReading(s, pairs, row);
                    return;
                }
            }
        }
        const int row = lookup.singleRow[key];
        if (row >= 0) {
            s.in += 2;
            emitReading(s, singles, row);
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

    // A two-byte kana gives at most its single reading, a four-byte syllable
    // its pair reading, anything else itself: bound the growth per input byte.
    const size_t n = source.size();
    const size_t growth = std::max({size_t{1}, (singles.longest + 1) / 2, (pairs.longest + 3) / 4});
    const size_t capacity = n * growth + kCopyWidth;

    Text result;
    result.resize_and_overwrite(capacity, [&](char* buffer, size_t) {
        Scan s{reinterpret_cast<const unsigned char*>(source.data()),
               reinterpret_cast<const unsigned char*>(source.data()) + n, buffer, buffer};
        // Leading spaces are trimmed: until a non-space is written, drop what was written.
        while (s.in < s.end && s.lastNonSpaceEnd == buffer) {
            step(s, lookup, pairs, singles);
            if (s.lastNonSpaceEnd == buffer) s.out = buffer;
        }
        if (s.lastNonSpaceEnd != buffer) {
            const size_t skip = leadingSpaces(buffer, s.out);
            std::memmove(buffer, buffer + skip, static_cast<size_t>(s.out - buffer) - skip);
            s.out -= skip;
            s.lastNonSpaceEnd -= skip;
        }
        while (s.in < s.end) step(s, lookup, pairs, singles);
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
