#include "text_codec.h"

#include <gtest/gtest.h>

#include "cp936_map.h"
#include "hex.h"
#include "utf8_of.h"

using namespace moxelu::cli;

namespace {

class TextCodec : public ::testing::Test {};

const std::string kPlaceholder = "\xA3\x01";      // for a character that is no kana
const std::string kKanaPlaceholder = "\xA4\x01";  // for a kana

struct DecodeCase {
    const char* name;
    std::string utf8, text, kept;
};

const DecodeCase kDecodeCases[] = {
    {"ASCII with line breaks", "ab\r\nc\n", "ab\r\nc\n", ""},
    {"kana, hanzi, full-width space", "か汉　", "\xA4\xAB\xBA\xBA\xA1\xA1", ""},
    {"second byte in the ASCII range", "ー`", "\xA9\x60`", ""},
    {"two-byte UTF-8 character", "é·", "\xA8\xA6\xA1\xA4", ""},
    {"leading byte order mark dropped", "\xEF\xBB\xBF" "a", "a", ""},
    {"byte order mark in the middle kept", "a\xEF\xBB\xBF" "b", "a" + kPlaceholder + "b", "\xEF\xBB\xBF"},
    {"second byte order mark after a leading one kept", "\xEF\xBB\xBF\xEF\xBB\xBF", kPlaceholder, "\xEF\xBB\xBF"},
    // The euro sign is the single byte 0x80 in iconv's table, which the
    // conversion would take as a first byte.
    {"euro sign", "€", kPlaceholder, "€"},
    {"four-byte character", "x😀y", "x" + kPlaceholder + "y", "😀"},
    {"several, in order", "¥か〜😀", kPlaceholder + "\xA4\xAB" + kPlaceholder + kPlaceholder, "¥〜😀"},
    {"kana that the code page lacks", "ゔかㇰ・", kKanaPlaceholder + "\xA4\xAB" + kKanaPlaceholder + kPlaceholder, "ゔㇰ・"},
    {"empty", "", "", ""},
};

TEST_F(TextCodec, DecodesToCodePage936WithPlaceholders) {
    for (const auto& c : kDecodeCases) {
        SCOPED_TRACE(c.name);
        const auto got = Utf8ToCp936(c.utf8);
        ASSERT_TRUE(got) << got.error().reason;
        EXPECT_EQ(got->text, c.text) << hex(got->text) << " expected " << hex(c.text);
        EXPECT_EQ(got->kept, c.kept) << hex(got->kept) << " expected " << hex(c.kept);
    }
}

struct InvalidCase {
    const char* name;
    std::string utf8;
    size_t offset;
    std::string reason;
};

const InvalidCase kInvalidCases[] = {
    {"stray continuation byte", "ab\x80", 2, "stray continuation byte"},
    {"continuation after a complete character", "\xC3\xA9\xA9", 2, "stray continuation byte"},
    {"truncated at the end", "a\xE3\x81", 1, "truncated sequence"},
    {"truncated by an ASCII byte", "\xE3\x81" "a", 0, "truncated sequence"},
    {"four-byte lead without its tail", "\xF0\x9F\x98", 0, "truncated sequence"},
    {"overlong two-byte slash", "/\xC0\xAF", 1, "overlong encoding"},
    {"overlong two-byte, C1", "\xC1\xBF", 0, "overlong encoding"},
    {"overlong three-byte", "\xE0\x80\xAF", 0, "overlong encoding"},
    {"overlong three-byte form of a character the code page holds", "\xE0\x82\xB7", 0, "overlong encoding"},
    {"overlong four-byte", "\xF0\x80\x80\xAF", 0, "overlong encoding"},
    {"high surrogate", "x\xED\xA0\x80", 1, "encoded surrogate"},
    {"low surrogate", "\xED\xBF\xBF", 0, "encoded surrogate"},
    {"U+110000", "\xF4\x90\x80\x80", 0, "code point beyond U+10FFFF"},
    {"lead byte F5", "\xF5\x80\x80\x80", 0, "code point beyond U+10FFFF"},
    {"byte FF", "ok\xFF", 2, "byte that never occurs in UTF-8"},
    {"error after a leading byte order mark counts it", "\xEF\xBB\xBF\x80", 3, "stray continuation byte"},
    {"first error wins", "\x80\xC0\xAF", 0, "stray continuation byte"},
};

TEST_F(TextCodec, RejectsInvalidUtf8AtItsOffset) {
    for (const auto& c : kInvalidCases) {
        SCOPED_TRACE(c.name);
        const auto got = Utf8ToCp936(c.utf8);
        ASSERT_FALSE(got) << "decoded " << hex(c.utf8) << " as " << hex(got->text);
        EXPECT_EQ(got.error().offset, c.offset);
        EXPECT_EQ(got.error().reason, c.reason);
    }
}

// The last valid code points of each length and the edges around the
// surrogates are accepted, so that the range checks are not off by one.
TEST_F(TextCodec, AcceptsTheEdgesOfEachRange) {
    for (char32_t cp : {0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
        SCOPED_TRACE(static_cast<unsigned>(cp));
        EXPECT_TRUE(Utf8ToCp936(utf8Of(cp)));
    }
}

// Whatever code page 936 holds or not, every character comes back as it was.
TEST_F(TextCodec, EveryCodePointRoundTrips) {
    std::string all;
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp)
        if (cp < 0xD800 || cp > 0xDFFF) all += utf8Of(cp);
    const auto decoded = Utf8ToCp936(all);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(Cp936ToUtf8(decoded->text, decoded->kept) == all);
}

// Code page 936 text, as the conversion gives it, comes out as UTF-8, and a
// character the code page has is never mistaken for a placeholder.
TEST_F(TextCodec, EveryTwoByteCodeRoundTrips) {
    int mapped = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            const char32_t cp = Cp936ToCodePoint(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
            if (cp == 0) continue;
            ++mapped;
            const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string utf8 = Cp936ToUtf8(code, "");
            EXPECT_EQ(utf8, utf8Of(cp)) << hex(code);
            const auto back = Utf8ToCp936(utf8);
            ASSERT_TRUE(back);
            EXPECT_TRUE(back->kept.empty()) << hex(code);
            // Where two codes share a code point, the first is its code: the same character.
            EXPECT_EQ(Cp936ToUtf8(back->text, ""), utf8) << hex(code);
        }
    EXPECT_GT(mapped, 21000);  // GBK has about 21 900 characters
}

struct EncodeCase {
    const char* name;
    std::string text, kept, utf8;
};

const EncodeCase kEncodeCases[] = {
    {"kept characters in order", "a" + kPlaceholder + "b" + kPlaceholder, "€😀", "a€b😀"},
    {"either placeholder, in one order", kKanaPlaceholder + "a" + kPlaceholder + kKanaPlaceholder, "ゔ😀ㇰ", "ゔa😀ㇰ"},
    {"placeholder without a kept character", kPlaceholder, "", "\xEF\xBF\xBD"},
    {"unassigned code", "\xA2\xA0", "", "\xEF\xBF\xBD"},
    {"broken last byte", "a\xB0", "", "a\xEF\xBF\xBD"},
    {"lone 0x80 is no euro sign", "\x80" "a", "", "\xEF\xBF\xBD"},
};

TEST_F(TextCodec, EncodesBackToUtf8) {
    for (const auto& c : kEncodeCases) {
        SCOPED_TRACE(c.name);
        const std::string got = Cp936ToUtf8(c.text, c.kept);
        EXPECT_EQ(got, c.utf8) << hex(got) << " expected " << hex(c.utf8);
    }
}

}  // namespace
