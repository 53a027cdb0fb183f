/*
 * Checks the kana filter and the whole strip flow over code page 936 bytes against one table of
 * cases. Each case gives the output of the filter alone and of the whole strip flow. The strip
 * flow's output is then run through it again to show it is stable. Finally every first byte value
 * is swept once.
 */
#include "kana_filter.h"

#include <gtest/gtest.h>

#include "hex.h"

using namespace moxelu;

namespace {

struct StripCase {
    const char* name;
    Text source, filtered, stripped;  // after the filter alone, and after the whole strip flow
};

// Each case shows where the filter and the strip flow part: ASCII parentheses and a trailing lone
// first byte such as 0xB0 or 0xA4 survive the filter but not the strip flow.
const StripCase kCases[] = {
    {"ASCII with line breaks", "ab (c)\r\nd", "ab (c)\r\nd", "ab c\r\nd"},
    {"kana stay, small ones and vu/ka/ke too", "\xA4\xA2\xA4\xE3\xA5\xF4\xA5\xF5\xA5\xF6",
     "\xA4\xA2\xA4\xE3\xA5\xF4\xA5\xF5\xA5\xF6", "\xA4\xA2\xA4\xE3\xA5\xF4\xA5\xF5\xA5\xF6"},
    {"kanji with kana readings in ASCII parentheses", "\xBA\xBA\xD7\xD6(\xA4\xAB\xA4\xF3\xA4\xB8)",
     "(\xA4\xAB\xA4\xF3\xA4\xB8)", "\xA4\xAB\xA4\xF3\xA4\xB8"},
    {"full-width parentheses go with the filter", "\xBA\xBA\xD7\xD6\xA3\xA8\xA4\xAB\xA4\xF3\xA4\xB8\xA3\xA9",
     "\xA4\xAB\xA4\xF3\xA4\xB8", "\xA4\xAB\xA4\xF3\xA4\xB8"},
    {"long-vowel mark, punctuation, full-width space, letters go",
     "\xA4\xA2\xA9`\xA1\xA2\xA1\xA3\xA1\xA1\xA3\xC1\xA3\xB1", "\xA4\xA2", "\xA4\xA2"},
    {"second byte '(' of a kana is no parenthesis", "\xA4(", "\xA4(", "\xA4("},
    {"second byte '(' of a kanji goes with it", "\xB0(a", "a", "a"},
    {"DEL is a one-byte character", "x\x7F\xB0\xA1", "x\x7F", "x\x7F"},
    {"DEL before a kana", "\x7F\xA4\xA2", "\x7F\xA4\xA2", "\x7F\xA4\xA2"},
    {"0x80 and 0xFF take their second byte along", "\x80" "a\xFF" "bc", "c", "c"},
    {"a removable first byte at the end stays in the filter only", "a\xB0", "a\xB0", "a"},
    {"a kana first byte at the end stays in the filter only", "a\xA4", "a\xA4", "a"},
    {"empty", "", "", ""},
};

TEST(StripNonKana, Cases) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex(StripNonKana(c.source)), hex(c.filtered));
    }
}

TEST(StripToKana, Cases) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex(StripToKana(c.source)), hex(c.stripped));
    }
}

// Running the strip flow on its own output must leave it unchanged, so a second pass never removes
// more.
TEST(StripToKana, SecondStripChangesNothing) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex(StripToKana(c.stripped)), hex(c.stripped));
    }
}

// Every byte value as a first byte, followed by a letter: only 0xA4 and 0xA5
// keep the pair, other bytes from 0x80 up remove it, and ASCII (DEL
// included) stands alone.
TEST(StripNonKana, EveryFirstByte) {
    for (int b = 1; b < 256; ++b) {
        const Text source{static_cast<char>(b), 'z'};
        Text expected;
        // Byte 0 is left out. Below 0x80, or with 0xA4 or 0xA5, the pair stays whole; any other
        // high byte takes the 'z' with it, so the expected text is empty.
        if (b < 0x80 || b == 0xA4 || b == 0xA5) expected = source;
        EXPECT_EQ(hex(StripNonKana(source)), hex(expected)) << "first byte " << b;
    }
}

}  // namespace
