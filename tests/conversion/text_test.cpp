/*
 * Tests the text helpers through tables of cases. replaceText, splitText and trimSpaces read text
 * by character: a byte of 0x80 or above starts a two-byte character whose second byte may be
 * ASCII, so a pattern, delimiter or space matches only at a character start. replaceBytes works on
 * raw bytes instead and matches at any offset. textToBytes and bytesToText round-trip text, and
 * bytesToText stops at the first zero byte.
 */
#include "text.h"

#include <gtest/gtest.h>

#include "hex.h"

using namespace moxelu;

namespace {

// One replaceText call: the text, what to find, what to put in its place, and the expected result.
struct ReplaceCase {
    const char* name;
    Text text, pattern, replacement, expected;
};

// 皮 is 0xC6 0xA4, 啊 0xB0 0xA1, ぐ 0xA4 0xB0.
const ReplaceCase kReplaceCases[] = {
    {"three in a row, pattern of two", "aaa", "aa", "b", "ba"},
    {"occurrences never overlap", "aaaa", "aa", "a", "aa"},
    {"a replacement is never rescanned", "ab", "a", "aa", "aab"},
    {"line start pass is a single pass", "\r\n  ", "\r\n ", "\r\n", "\r\n "},
    {"every line start", " \r\n a\r\n b", "\r\n ", "\r\n", " \r\na\r\nb"},
    {"pattern straddling two characters", "\xC6\xA4\xB0\xA1", "\xA4\xB0", "gu", "\xC6\xA4\xB0\xA1"},
    {"whole character matches", "a\xA4\xB0z", "\xA4\xB0", " gu", "a guz"},
    {"second byte '|' is never cut", "\xB0|a|", "|", "", "\xB0|a"},
    {"second byte a letter is never matched", "\xB0" "ab", "a", "X", "\xB0" "ab"},
    {"ASCII after a character matches", "\xB0" "ab", "b", "X", "\xB0" "aX"},
    {"empty replacement removes all", "((a)(", "(", "", "a)"},
    {"empty text", "", "(", "", ""},
    {"empty pattern", "abc", "", "x", "abc"},
    {"broken end dropped by a one-byte pattern", "a\xB0\xA1\xC6", "(", "", "a\xB0\xA1"},
    {"broken end kept by a longer pattern", "a\xB0\xA1\xC6", "\r\n", "", "a\xB0\xA1\xC6"},
    {"lone 0x80 and 0xFF are first bytes", "\x80(\xFF(", "(", "", "\x80(\xFF("},
    {"lone lead byte alone", "\xB0", "(", "", ""},
};

// Replacement runs left to right in a single pass and never rescans what it wrote: "aaa" with "aa"
// to "b" matches bytes 0 and 1 and leaves the third "a", giving "ba".
TEST(ReplaceText, Cases) {
    for (const auto& c : kReplaceCases) {
        SCOPED_TRACE(c.name);
        const Text got = replaceText(c.text, c.pattern, c.replacement);
        EXPECT_EQ(hex(got), hex(c.expected));
    }
}

// One splitText call and the items it must return, in order.
struct SplitCase {
    const char* name;
    Text text, delimiter;
    std::vector<Text> expected;
};

// A trailing delimiter adds no empty last item, but a leading or doubled one does add empty items;
// "|" alone gives one empty item, while empty text gives none.
const SplitCase kSplitCases[] = {
    {"delimiter only", "|", "|", {""}},
    {"empty text", "", "|", {}},
    {"no empty last item", "a|b|", "|", {"a", "b"}},
    {"empty first and middle items", "|a||b", "|", {"", "a", "", "b"}},
    {"second byte '|' never cuts", "\xB0|a|b", "|", {"\xB0|a", "b"}},
    {"broken end kept in the last item", "a|\xB0", "|", {"a", "\xB0"}},
    {"empty delimiter", "a|b", "", {"a|b"}},
    {"longer delimiter", "a::b:c", "::", {"a", "b:c"}},
};

// The size is asserted first, so a mismatch ends the test before the loop can index past the
// expected items.
TEST(SplitText, Cases) {
    for (const auto& c : kSplitCases) {
        SCOPED_TRACE(c.name);
        const auto got = splitText(c.text, c.delimiter);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(hex(got[i]), hex(c.expected[i])) << "item " << i + 1;
    }
}

// One trimSpaces call and its expected result.
struct TrimCase {
    const char* name;
    Text text, expected;
};

// Worked case: in "\xB0\xA1\xA1" the first two bytes form one character and the last 0xA1 is a
// broken end, which is dropped; no full-width space is found, so "\xB0\xA1" remains.
const TrimCase kTrimCases[] = {
    {"full-width and ASCII spaces at both ends", "\xA1\xA1 a \xA1\xA1", "a"},
    {"spaces only", "  \xA1\xA1 ", ""},
    {"tab is no space", "\t  a", "\t  a"},
    {"CR LF after spaces stays", "a  \r\n", "a  \r\n"},
    {"inner spaces stay", " a  b ", "a  b"},
    {"broken end goes, spaces before it stay", "a \xB0", "a "},
    {"second byte of a character is no space", "\xB0\xA1\xA1", "\xB0\xA1"},
    {"0xA1 0xA1 across two characters is no space", "\xB0\xA1\xA1x ", "\xB0\xA1\xA1x"},
    {"a lone 0xA1 at the end is broken, not a space", " a\xA1", "a"},
    {"spaces and a broken end only", "  \xC6", ""},
    {"empty", "", ""},
};

TEST(TrimSpaces, Cases) {
    for (const auto& c : kTrimCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex(trimSpaces(c.text)), hex(c.expected));
    }
}

// Copies raw bytes into Text so hex can print both sides of a Bytes comparison.
Text bytesAsText(const Bytes& b) { return Text(b.begin(), b.end()); }

struct ReplaceBytesCase {
    const char* name;
    Bytes data, pattern, replacement, expected;
};

// A match removes its bytes before the search resumes: in three zeros, the first pair goes and the
// third zero has no partner, so one zero is left.
const ReplaceBytesCase kReplaceBytesCases[] = {
    {"zero pair inside", {0x41, 0, 0, 0x42}, {0, 0}, {}, {0x41, 0x42}},
    {"three zeros leave one", {0, 0, 0}, {0, 0}, {}, {0}},
    {"four zeros all go", {0x41, 0, 0, 0, 0, 0x42}, {0, 0}, {}, {0x41, 0x42}},
    {"matches at any byte, not only character starts", {0xC6, 0xA4, 0xB0, 0xA1}, {0xA4, 0xB0}, {0x2D}, {0xC6, 0x2D, 0xA1}},
    {"no pair, first byte found late", {1, 2, 0, 3}, {0, 0}, {}, {1, 2, 0, 3}},
    {"empty data", {}, {0, 0}, {}, {}},
    {"empty pattern", {1, 2}, {}, {9}, {1, 2}},
};

TEST(ReplaceBytes, Cases) {
    for (const auto& c : kReplaceBytesCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex(bytesAsText(replaceBytes(c.data, c.pattern, c.replacement))), hex(bytesAsText(c.expected)));
    }
}

// A round trip keeps high bytes such as 0xFF and a lone 0x80; bytesToText cuts at the first zero,
// so {0x61, 0x62, 0, 0x63} gives "ab" and a leading zero gives empty text.
TEST(BytesAndText, RoundTripAndZeroCut) {
    EXPECT_TRUE(textToBytes("").empty());
    for (const Text t : {Text(""), Text("a\xB0\xA1\xFF"), Text("\x80")}) EXPECT_EQ(bytesToText(textToBytes(t)), t);
    EXPECT_EQ(bytesToText(Bytes{0x61, 0x62, 0x00, 0x63}), "ab");
    EXPECT_EQ(bytesToText(Bytes{0x00, 0x63}), "");
}

}  // namespace
