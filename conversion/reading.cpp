// One left-to-right scan gives what replacing every table row over the whole
// text, then the line starts, then trimming would give: kana patterns are
// whole characters, readings hold no kana and no line breaks, and contracted
// syllables never overlap, so each character start is decided once.
#include "reading.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kana_lookup.h"
#include "reading_target.h"
#include "scan_state.h"

namespace moxelu {

namespace {

constexpr unsigned char kFullWidthSpaceByte = 0xA1;  // 0xA1 0xA1 is the full-width space

const int16_t* pairRowsOf(const KanaLookup& lookup) {
    static const int16_t noPair[1] = {-1};  // before the tables are built
    return lookup.pairRow.empty() ? noPair : lookup.pairRow.data();
}

const uint32_t* entriesOf(const KanaLookup& lookup) {
    static const std::vector<uint32_t> noKana(kCharKeys, 0);  // before the tables are built
    return lookup.entry.empty() ? noKana.data() : lookup.entry.data();
}

// What the scan reads besides the text.
struct Tables {
    const uint32_t* entry;
    const int16_t* pairRow;
    unsigned pairStride;
    const QuadEntry* quad;
    const Reading* singles;
    const Reading* pairs;
    const ShortReading* pairWords;
};

MOXELU_INLINE void emit(Scan& s, Reading r) {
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
MOXELU_INLINE void step(Scan& s, const Tables& t) {
    const unsigned char c = s.in[0];
    if (c < 0x80) {
        stepAscii(s);
        return;
    }
    if (s.end - s.in < 2) {  // a broken character at the end: trimming drops it
        s.brokenEnd = true;
        s.in += 1;
        return;
    }
    const unsigned char c1 = s.in[1];
    const uint32_t e = t.entry[charKey(c, c1)];
    if (e != 0) {
        if (pairBeginPlusOne(e) != 0 && s.end - s.in >= 4 && s.in[2] >= 0x80) {
            const unsigned end = pairEndPlusOne(t.entry[charKey(s.in[2], s.in[3])]);
            const int row = end ? t.pairRow[pairBeginPlusOne(e) * t.pairStride + end] : -1;
            if (row >= 0) {
                s.in += 4;
                emit(s, t.pairs[row]);
                return;
            }
        }
        if (singleRowPlusOne(e) != 0) {
            s.in += 2;
            emit(s, t.singles[singleRowPlusOne(e) - 1]);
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

inline uint16_t charAt(uint64_t word, int j) { return static_cast<uint16_t>(word >> 16 * j); }

// The charKey of each of the four characters in a word, in its 16-bit lane.
inline uint64_t charKeys(uint64_t word) {
    constexpr uint64_t kLowBytes = 0x00FF00FF00FF00FF;
    const uint64_t swapped = (word & kLowBytes) << 8 | (word >> 8 & kLowBytes);  // first byte on top
    return swapped & 0x7FFF7FFF7FFF7FFF;
}

// A quad step in which a contracted syllable may close: a pair's reading
// where one starts, nothing for the character it takes along (one that
// starts at the fourth takes the character after the four). Entries past the
// step's characters are 0. False where a character would close one syllable
// and open the next; the plain step takes those.
MOXELU_INLINE bool stepQuadWithPairs(Scan& s, const Tables& t, const QuadEntry (&r)[5], unsigned count) {
    int pairRow[4];
    bool pair[4];
    for (int j = 0; j < 4; ++j) {
        pairRow[j] = t.pairRow[quadPairBegin(r[j]) * t.pairStride + quadPairEnd(r[j + 1])];
        pair[j] = pairRow[j] >= 0;
    }
    if ((pair[0] && pair[1]) | (pair[1] && pair[2]) | (pair[2] && pair[3])) return false;
    for (int j = 0; j < 4; ++j) {
        uint64_t bytes = static_cast<uint32_t>(r[j]);
        uint32_t length = quadLength(r[j]);
        if (pair[j]) {
            bytes = t.pairWords[pairRow[j]].bytes;
            length = t.pairWords[pairRow[j]].length;
        }
        if (j > 0 && pair[j - 1]) length = 0;
        std::memcpy(s.out, &bytes, sizeof bytes);
        s.out += length;
    }
    s.in += 2 * count + (pair[3] ? 2 : 0);
    return true;
}

// Up to four two-byte characters from s.in on: as long as every other byte
// has the top bit, each is a first byte (its second byte may be anything).
// They are decided together, with one table read each and no branch per
// character. Spaces and line starts are left to the plain step, so
// every character here ends the text so far in a non-space.
MOXELU_INLINE bool stepQuad(Scan& s, const Tables& t) {
    constexpr uint64_t kFirstBytes = 0x0080008000800080;  // the top bits of bytes 0, 2, 4 and 6
    uint64_t word;
    std::memcpy(&word, s.in, sizeof word);
    const uint64_t notFirst = ~word & kFirstBytes;
    const unsigned count = static_cast<unsigned>(std::countr_zero(notFirst)) / 16;  // 0 to 4 characters in the step
    if (count == 0 || s.line == kAfterCRLF) return false;
    const uint64_t keys = charKeys(word);
    QuadEntry r[5];
    for (int j = 0; j < 4; ++j) r[j] = j < static_cast<int>(count) ? t.quad[charAt(keys, j)] : 0;
    // The character after all four, which may close a syllable begun at the fourth.
    r[4] = count == 4 && s.in[8] >= 0x80 ? t.quad[charKey(s.in[8], s.in[9])] : 0;
    const uint64_t flags = r[0] | r[1] | r[2] | r[3] | r[4];
    if (flags & kQuadFullWidthSpace) return false;
    if (flags & kQuadPairEnds) {
        if (!stepQuadWithPairs(s, t, r, count)) return false;
    } else {
        for (int j = 0; j < 4; ++j) {
            const uint32_t bytes = static_cast<uint32_t>(r[j]);
            std::memcpy(s.out, &bytes, sizeof bytes);
            s.out += quadLength(r[j]);
        }
        s.in += 2 * count;
    }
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

// Leading spaces are trimmed: until a non-space is written, drop what was written.
MOXELU_INLINE void trimLeading(Scan& s, const Tables& t, char* buffer, const unsigned char* stop) {
    while (s.in < stop && s.lastNonSpaceEnd == buffer) {
        step(s, t);
        if (s.lastNonSpaceEnd == buffer) s.out = buffer;
    }
    if (s.lastNonSpaceEnd != buffer) {
        const size_t skip = leadingSpaces(buffer, s.out);
        std::memmove(buffer, buffer + skip, static_cast<size_t>(s.out - buffer) - skip);
        s.out -= skip;
        s.lastNonSpaceEnd -= skip;
    }
}

// Converts from s.in on until it reaches `stop`, which is the text's end or
// lies far enough before it for every look ahead.
MOXELU_INLINE void scanUntil(Scan& s, const Tables& t, const WideTables* wide, const unsigned char* stop) {
    // Wide steps are tried only once a quad step has taken four characters
    // (a wide table implies a quad table), so that text with short
    // stretches of two-byte characters, or none, goes on along the narrower
    // paths at their own speed.
    if (wide)
        while (s.in < stop && s.end - s.in >= kReadingWideWindow) {
            if (!stepQuad(s, t)) {
                step(s, t);
            } else if (wideStepMayStart(s.in)) {
                Scan wideScan = s;  // a copy goes to the wide steps, so that s itself can stay in registers
                if (TakeWideSteps(wideScan, *wide, stop)) s = wideScan;
            }
        }
    if (t.quad)
        while (s.in < stop && s.end - s.in >= kQuadWindow)
            if (!stepQuad(s, t)) step(s, t);
    while (s.in < stop) step(s, t);
}

// The output's end once trailing spaces are trimmed: they go unless the text
// ended in a broken character, which goes instead.
char* trimmedEnd(const Scan& s) { return s.brokenEnd ? s.out : s.lastNonSpaceEnd; }

struct Prepared {
    Tables t;
    const WideTables* wide;
    size_t growth;  // the most output bytes per input byte
};

Prepared prepare(const ReadingTarget& target, WideSteps wideSteps) {
    const KanaLookup& lookup = kanaLookup;
    return {{entriesOf(lookup), pairRowsOf(lookup), static_cast<unsigned>(lookup.pairEnds + 1),
             target.quad.empty() ? nullptr : target.quad.data(), target.singles.data(), target.pairs.data(),
             target.pairWords.data()},
            target.wide && UseWideSteps(wideSteps) ? &*target.wide : nullptr,
            // A character gives at most its longest reading, or itself.
            std::max<size_t>(1, (target.longest + 1) / 2)};
}

// The most output a block from s.in to stop may write, the bytes that a
// last wide step stores past its result included.
size_t blockRoom(const Scan& s, const unsigned char* stop, size_t growth) {
    return (static_cast<size_t>(stop - s.in) + kBlockOvershoot) * growth + kReadingWideMostWritten;
}

// One block, from s.in to stop, written from s.out on; `buffer` is where the
// output begins, and `started` whether the leading trim is over.
MOXELU_INLINE void convertBlock(Scan& s, const Prepared& p, char* buffer, const unsigned char* stop, bool& started) {
    if (!started) {
        trimLeading(s, p.t, buffer, stop);
        started = s.lastNonSpaceEnd != buffer;
    }
    scanUntil(s, p.t, p.wide, stop);
}

// The bytes 0xA4 and 0xA5 in a text, summed in byte-wide totals a stretch
// at a time so that the compiler can count many bytes per instruction.
size_t kanaFirstBytes(std::string_view text) {
    constexpr size_t kLanes = 64, kStretch = 255 * kLanes;  // a byte-wide total holds 255
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t count = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t stretch = std::min(text.size() - at, kStretch);
        unsigned char totals[kLanes] = {};
        size_t i = 0;
        for (; i + kLanes <= stretch; i += kLanes)
            for (size_t lane = 0; lane < kLanes; ++lane) totals[lane] += (p[at + i + lane] & 0xFE) == 0xA4;
        for (; i < stretch; ++i) count += (p[at + i] & 0xFE) == 0xA4;
        for (const unsigned char total : totals) count += total;
        at += stretch;
    }
    return count;
}

// A bound on the result's length. Every character gives at most its longest
// reading, or itself. For a long text a closer bound is worth a count: only
// kana grow, by at most target.kanaGrowth each, and every kana's first byte
// is 0xA4 or 0xA5. A buffer sized for the worst case, two or three times the
// text, is mostly never written, and one that large is mapped afresh, page
// faults and all, on every conversion instead of being reused.
size_t resultBound(const Text& source, const ReadingTarget& target, size_t growth) {
    constexpr size_t kCountAbove = size_t{8} << 20;
    const size_t worst = source.size() * growth;
    if (worst <= kCountAbove || target.kanaGrowth < 0) return worst + kCopyWidth;
    return source.size() + kanaFirstBytes(source) * static_cast<size_t>(target.kanaGrowth) + kCopyWidth;
}

Text convert(const Text& source, const ReadingTarget& target, WideSteps wideSteps) {
    const Prepared p = prepare(target, wideSteps);
    Text result;
    result.resize_and_overwrite(resultBound(source, target, p.growth), [&](char* buffer, size_t) {
        const auto* in = reinterpret_cast<const unsigned char*>(source.data());
        Scan s{in, in + source.size(), buffer, buffer, kMidLine, false};
        bool started = false;
        convertBlock(s, p, buffer, s.end, started);
        return static_cast<size_t>(trimmedEnd(s) - buffer);
    });
    return result;
}

void convertInBlocks(std::string_view source, const ReadingTarget& target, const BlockSink& sink,
                     WideSteps wideSteps) {
    const Prepared p = prepare(target, wideSteps);
    const auto* in = reinterpret_cast<const unsigned char*>(source.data());
    Scan s{in, in + source.size(), nullptr, nullptr, kMidLine, false};
    Text buffers[2];        // blocks go to each in turn, so that the last one stays readable
    std::string_view held;  // spaces written after the last non-space, at the end of the last block
    bool started = false;   // a non-space has been written: the leading trim is over
    for (int turn = 0;; turn ^= 1) {
        const unsigned char* stop = blockStop(s.in, s.end);
        Text& buffer = buffers[turn];
        growBlockBuffer(buffer, held.size() + blockRoom(s, stop, p.growth), sink);
        char* begin = buffer.data();
        std::copy(held.begin(), held.end(), begin);
        s.out = begin + held.size();
        s.lastNonSpaceEnd = begin;
        convertBlock(s, p, begin, stop, started);
        if (stop == s.end) {
            sink(std::string_view(begin, static_cast<size_t>(trimmedEnd(s) - begin)));
            sink({});
            return;
        }
        // Spaces at the block's end go out only once something follows them.
        sink(std::string_view(begin, static_cast<size_t>(s.lastNonSpaceEnd - begin)));
        held = std::string_view(s.lastNonSpaceEnd, static_cast<size_t>(s.out - s.lastNonSpaceEnd));
    }
}

}  // namespace

Text ConvertReadings(const Text& source, const KanaTable& pairReadings, const KanaTable& singleReadings) {
    return convert(source, PrepareReadingTarget(kanaLookup, pairReadings, singleReadings), WideSteps::kWhereSupported);
}

Text ConvertToRomaji(const Text& source, WideSteps wideSteps) { return convert(source, romajiTarget, wideSteps); }

Text ConvertToHomophones(const Text& source, WideSteps wideSteps) {
    return convert(source, homophoneTarget, wideSteps);
}

void ConvertToRomajiInBlocks(std::string_view source, const BlockSink& sink, WideSteps wideSteps) {
    convertInBlocks(source, romajiTarget, sink, wideSteps);
}

void ConvertToHomophonesInBlocks(std::string_view source, const BlockSink& sink, WideSteps wideSteps) {
    convertInBlocks(source, homophoneTarget, sink, wideSteps);
}

}  // namespace moxelu
