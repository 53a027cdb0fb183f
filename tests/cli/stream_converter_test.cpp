// The streamed conversion against the whole text's: the input in pieces of
// every size, converted in blocks of every size, gives the bytes that
// decoding, converting and encoding the whole text at once gives.
#include "stream_converter.h"

#include <gtest/gtest.h>

#include <random>

#include "convert_input.h"
#include "hex.h"
#include "kana_filter.h"
#include "kana_tables.h"
#include "options.h"
#include "reading.h"
#include "text_codec.h"

using namespace moxelu::cli;

namespace {

class StreamConverterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { moxelu::BuildKanaTables(); }
};

moxelu::Text convertWhole(const moxelu::Text& text, Mode mode) {
    switch (mode) {
        case Mode::Romaji: return moxelu::ConvertToRomaji(text);
        case Mode::Homophones: return moxelu::ConvertToHomophones(text);
        case Mode::Strip: return moxelu::StripToKana(text);
    }
    return text;
}

// The whole text at once, by the plain codec: a UTF-8 text without CR has
// its LFs converted as CR LF, and the CRs go again afterwards.
std::string expectedOutput(const std::string& input, Mode mode, Encoding encoding) {
    if (encoding == Encoding::Gbk) return convertWhole(input, mode);
    const std::string_view utf8 =
        std::string_view(input).substr(input.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0);
    std::string text, kept;
    DecodeUtf8(utf8, true, mode != Mode::Strip, CodecPath::Plain, text, kept);
    const bool noCr = text.find('\r') == std::string::npos;
    if (noCr)
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) text.insert(at, "\r");
    std::string converted = convertWhole(text, mode);
    if (noCr) std::erase(converted, '\r');
    return Cp936ToUtf8(converted, kept, CodecPath::Plain);
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

struct Streamed {
    std::string out;
    std::string error;
};

Streamed streamed(const std::string& input, Mode mode, Encoding encoding, StreamSettings settings, size_t piece) {
    Streamed result;
    StreamConverter converter(mode, encoding, [&](std::string_view block) { result.out += block; }, settings);
    for (size_t at = 0; at < input.size(); at += piece)
        if (auto pushed = converter.push(std::string_view(input).substr(at, piece)); !pushed) {
            result.error = pushed.error();
            return result;
        }
    if (auto finished = converter.finish(); !finished) result.error = finished.error();
    return result;
}

// Pieces of text that meet at the cuts that matter: contracted syllables,
// spaces of both widths, line breaks of every kind, the leading and
// trailing trim, characters the code page lacks, kana and not.
const char* const kUtf8Pieces[] = {
    "か", "き", "ゃ", "ちょ", "っ", "と", "ん", "ア", "キャ", "ー", "汉", "字", " ", "  ", "　", "\n", "\r", "\r\n",
    "(", ")", "a", "x", "😀", "〜", "ゔ", "ㇰ", "€", "、", "\xEF\xBB\xBF",
};

std::string randomUtf8(std::mt19937& random, size_t pieces) {
    std::uniform_int_distribution<size_t> pick(0, std::size(kUtf8Pieces) - 1);
    std::string text;
    for (size_t i = 0; i < pieces; ++i) text += kUtf8Pieces[pick(random)];
    return text;
}

std::string randomGbk(std::mt19937& random, size_t bytes) {
    // Mostly kana rows, full-width spaces and line breaks, with any byte now and then.
    const unsigned char common[] = {0xA4, 0xA5, 0xA1, 0xA1, ' ', '\r', '\n', 'a', '(', ')', 0xCE, 0xC4};
    std::uniform_int_distribution<int> which(0, 15), anyByte(1, 255), kanaTrail(0xA1, 0xF6);
    std::string text;
    while (text.size() < bytes) {
        const int w = which(random);
        if (w < 12) {
            text += static_cast<char>(common[w]);
            if (common[w] >= 0xA4 && common[w] <= 0xA5) text += static_cast<char>(kanaTrail(random));
        } else {
            text += static_cast<char>(anyByte(random));
        }
    }
    return text;
}

TEST_F(StreamConverterTest, PiecesAndBlocksOfEverySizeGiveTheWholeTextsBytes) {
    std::mt19937 random(13);
    const size_t blocks[] = {1, 2, 3, 7, 64, size_t{1} << 20};
    const size_t pieces[] = {1, 2, 5, 64, std::string::npos};
    for (int round = 0; round < 40; ++round) {
        for (Encoding encoding : {Encoding::Utf8, Encoding::Gbk}) {
            const std::string input = encoding == Encoding::Utf8 ? randomUtf8(random, 1 + round * 3)
                                                                  : randomGbk(random, 1 + round * 5);
            for (Mode mode : {Mode::Romaji, Mode::Homophones, Mode::Strip}) {
                const std::string expected = expectedOutput(input, mode, encoding);
                for (size_t block : blocks)
                    for (size_t piece : pieces) {
                        StreamSettings settings;
                        settings.block = block;
                        // Whether the text holds a CR: found out by looking ahead, or said beforehand;
                        // then, every other time, the input said to be sound as well, so that romaji
                        // takes its own way, which adds and drops the CRs of a text without one itself.
                        if (round % 2 == 1)
                            settings.cr = input.find('\r') == std::string::npos ? CrInText::None : CrInText::Some;
                        settings.checked = round % 4 == 3 && encoding == Encoding::Utf8;
                        const Streamed got = streamed(input, mode, encoding, settings, piece);
                        ASSERT_EQ(got.error, "") << hex(input);
                        ASSERT_EQ(got.out, expected)
                            << "input " << hex(input) << " mode " << ModeName(mode) << " block " << block
                            << " piece " << piece << "\n got " << hex(got.out) << "\n expected " << hex(expected);
                    }
            }
        }
    }
}

// A text split after an LF, its second part converted from the LF (or the CR
// LF) on with that output dropped, joins as the whole text converts: in every
// mode, with either line break and with LFs that are none, in blocks of any
// size, and for sound input said to be checked (romaji's own way).
TEST_F(StreamConverterTest, PartsFromTheLineBreakBeforeThemJoinAsTheWholeText) {
    std::string text;
    for (int i = 0; i < 2; ++i)
        for (const char* line : {"", "ゃか", "、き", "　く", "  け ", "😀こ", "ちょっと"}) text += std::string(line) + "\n";
    text += "end";
    // LF, CR LF, and LF in a text with a CR, where it is no line break.
    const struct {
        std::string lineBreak, end;
    } kinds[] = {{"\n", ""}, {"\r\n", ""}, {"\n", "\r"}};
    for (const auto& [lineBreak, end] : kinds) {
        const std::string input = replaced(text, "\n", lineBreak) + end;
        for (Mode mode : {Mode::Romaji, Mode::Homophones, Mode::Strip}) {
            const std::string whole = expectedOutput(input, mode, Encoding::Utf8);
            for (bool checked : {false, true})
                for (size_t block : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{1} << 20}) {
                    StreamSettings settings;
                    settings.cr = input.find('\r') == std::string::npos ? CrInText::None : CrInText::Some;
                    settings.checked = checked;
                    settings.block = block;
                    StreamSettings after = settings;
                    after.lineBreakBefore = lineBreak.size();
                    for (size_t at = input.find('\n'); at != std::string::npos; at = input.find('\n', at + 1)) {
                        const Streamed first = streamed(input.substr(0, at + 1), mode, Encoding::Utf8, settings, 1000);
                        const Streamed second =
                            streamed(input.substr(at + 1 - lineBreak.size()), mode, Encoding::Utf8, after, 1000);
                        ASSERT_EQ(first.error + second.error, "");
                        ASSERT_EQ(hex(first.out + second.out), hex(whole))
                            << "mode " << ModeName(mode) << (checked ? ", checked" : "") << ", block " << block
                            << ", split after byte " << at;
                    }
                }
        }
    }
}

// A long text, through every codec path: the blocks' cuts fall in long runs
// of kana, in runs of spaces and at line breaks.
TEST_F(StreamConverterTest, LongTextsThroughEveryCodecPath) {
    std::string input;
    for (int i = 0; i < 3000; ++i) input += i % 7 == 0 ? "きゃきゃ  \n　か" : "にほんごちょっと漢字 (abc)\r\n";
    for (CodecPath codec : {CodecPath::Plain, CodecPath::Sse2, CodecPath::Avx2, CodecPath::Avx512}) {
        if (!CodecPathRuns(codec)) continue;
        for (Mode mode : {Mode::Romaji, Mode::Homophones, Mode::Strip}) {
            SCOPED_TRACE(std::string(CodecPathName(codec)) + " mode " + std::string(ModeName(mode)));
            StreamSettings settings;
            settings.block = 4096;
            settings.codec = codec;
            const Streamed got = streamed(input, mode, Encoding::Utf8, settings, 1000);
            ASSERT_EQ(got.error, "");
            EXPECT_TRUE(got.out == expectedOutput(input, mode, Encoding::Utf8));
        }
    }
}

// A long input held whole is checked in pieces on two threads, and converted
// in parts of whole lines two at a time: the parts join as the whole text
// would convert, whatever its line breaks, and the first fault is the one
// named wherever it lies.
TEST_F(StreamConverterTest, InputHeldWholeConvertsInPartsLikeAtOnce) {
    std::string text;
    // A kana after every LF, as the line state that a part begins in shows
    // in the reading of the kana after its line break.
    for (int i = 0; text.size() < (size_t{2} << 20); ++i)
        text += i % 5 ? "かきゃ😀 " : i % 3 ? "字\nか" : "\nか\n　ゃ \nか ";
    // Without a CR, with CR LF throughout, and with lone LFs in a text with a CR.
    const std::string kinds[] = {text, replaced(text, "\n", "\r\n"), text + "\r"};
    for (const std::string& input : kinds)
        for (Mode mode : {Mode::Romaji, Mode::Homophones, Mode::Strip}) {
            SCOPED_TRACE("mode " + std::string(ModeName(mode)) + (input.find('\r') != std::string::npos ? " with CRs" : ""));
            const auto got = ConvertInput(input, mode, Encoding::Utf8);
            ASSERT_TRUE(got) << got.error();
            EXPECT_TRUE(*got == expectedOutput(input, mode, Encoding::Utf8));
        }
    const size_t middle = text.size() / 2;
    for (size_t at = middle - 3; at <= middle + 3; ++at)
        for (const std::string bad : {"\x80", "\xE3\x81"}) {
            SCOPED_TRACE(std::to_string(at) + " " + hex(bad));
            // The fault goes at a character's start, and a later one must not be named.
            size_t start = at;
            while ((static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
            const std::string input = text.substr(0, start) + bad + "a" + text.substr(start) + "\xFF";
            const auto got = ConvertInput(input, Mode::Romaji, Encoding::Utf8);
            ASSERT_FALSE(got);
            EXPECT_EQ(got.error(), "invalid UTF-8 at byte offset " + std::to_string(start) + ": " +
                                       (bad.size() == 1 ? "stray continuation byte" : "truncated sequence"));
        }
}

struct ErrorCase {
    const char* name;
    Encoding encoding;
    std::string input, error;
};

const ErrorCase kErrorCases[] = {
    {"truncated at the very end", Encoding::Utf8, "かき\xE3\x81", "invalid UTF-8 at byte offset 6: truncated sequence"},
    {"after a byte order mark", Encoding::Utf8, "\xEF\xBB\xBF" "a\xC0\xAF", "invalid UTF-8 at byte offset 4: overlong encoding"},
    {"surrogate", Encoding::Utf8, "abc\xED\xA0\x80", "invalid UTF-8 at byte offset 3: encoded surrogate"},
    {"zero byte", Encoding::Utf8, std::string("か\0", 4), "zero byte at byte offset 3; a text never holds one"},
    {"zero byte, gbk", Encoding::Gbk, std::string("\xA4\xAB\0", 3), "zero byte at byte offset 2; a text never holds one"},
};

// Errors name the same offset wherever the pieces end.
TEST_F(StreamConverterTest, ErrorsNameTheirOffsetWhateverThePieces) {
    for (const auto& c : kErrorCases)
        for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, std::string::npos}) {
            SCOPED_TRACE(std::string(c.name) + " piece " + std::to_string(piece));
            StreamSettings settings;
            settings.block = 2;
            EXPECT_EQ(streamed(c.input, Mode::Romaji, c.encoding, settings, piece).error, c.error);
        }
}

// A pipe whose first CR comes later than the look-ahead: up to that CR its
// LFs are line breaks, as in a text without CR, and after it they are not,
// as in a text with one; where the CR comes within the look-ahead, the
// whole text is one with a CR.
TEST_F(StreamConverterTest, LateFirstCrEndsLfLineBreaksFromThereOn) {
    const std::string input = "か\n き\r\nか\n き";
    const struct {
        size_t lookAhead;
        std::string expected;
    } cases[] = {
        {4, "ka\n ki\r\nka\n  ki"},
        {1 << 20, "ka\n  ki\r\nka\n  ki"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lookAhead);
        StreamSettings settings;
        settings.block = 1;
        settings.lookAhead = c.lookAhead;
        const Streamed got = streamed(input, Mode::Romaji, Encoding::Utf8, settings, 1);
        EXPECT_EQ(got.out, c.expected) << hex(got.out);
    }
}

// Characters that code page 936 lacks: the strip flow keeps those that are
// kana and removes the rest, like two-byte characters of the code page; a
// kana that the code page has goes by its code, where the strip flow keeps
// the hiragana and katakana rows only.
TEST_F(StreamConverterTest, StripKeepsOnlyKanaOfCharactersTheCodePageLacks) {
    const struct {
        const char* character;
        bool kept;
    } cases[] = {
        {"ゔ", true},  {"ゕ", true},  {"ゖ", true},  {"ゟ", true},  {"ㇰ", true},  {"ㇷ", true},
        {"ㇿ", true},  {"ヷ", true},  {"ヸ", true},  {"ヹ", true},  {"ヺ", true},  {"〜", false},
        {"・", false}, {"😀", false}, {"€", false},  {"ヿ", false}, {"゠", false}, {"゙", false},
        {"ヽ", false}, {"ヾ", false}, {"ゝ", false}, {"ゞ", false},  // in the code page, outside its kana rows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.character);
        const std::string character = c.character;
        const auto decoded = Utf8ToCp936(character);
        ASSERT_TRUE(decoded);
        const bool held = decoded->kept.empty();
        // Kept ones that the code page holds are in its kana rows.
        if (held && c.kept) EXPECT_TRUE(decoded->text[0] == '\xA4' || decoded->text[0] == '\xA5');
        const auto got = ConvertInput("〜(" + character + "か)😀" + character, Mode::Strip, Encoding::Utf8);
        ASSERT_TRUE(got) << got.error();
        const std::string expected = c.kept ? character + "か" + character : "か";
        EXPECT_EQ(*got, expected) << hex(*got);
    }
    const auto mixed = ConvertInput("〜ゔ・😀か\n", Mode::Strip, Encoding::Utf8);
    ASSERT_TRUE(mixed);
    EXPECT_EQ(*mixed, "ゔか\n");
}

}  // namespace
