// The reading conversion (reading.cpp, reading_wide.cpp) and the strip flow
// (kana_filter.cpp, kana_filter_wide.cpp) against the literal chain of
// replacements they stand for, on texts built to be nasty, along each path.
#include <gtest/gtest.h>

#include <random>

#include "hex.h"
#include "kana_filter.h"
#include "literal_conversion.h"
#include "reading.h"
#include "reading_wide.h"

using namespace moxelu;

namespace {

// Pieces that each hit a rule: kana and contracted syllables of both scripts
// and mixed, small kana, characters whose second byte is ASCII, "|", 0xA4 or
// 0xA5, spaces of both widths, every kind of line break, DEL, 0x80, 0xFF,
// parentheses and first bytes standing alone.
const char* const kPieces[] = {
    "\xA4\xAD",          // き
    "\xA5\xAD",          // キ
    "\xA4\xAD\xA4\xE3",  // きゃ
    "\xA5\xAD\xA5\xE3",  // キャ
    "\xA5\xAD\xA4\xE3",  // キ + small hiragana ya
    "\xA4\xE3",          // ゃ
    "\xA5\xE5",          // ュ
    "\xA4\xC3",          // っ
    "\xA4\xF3",          // ん
    "\xA4\xC1\xA4\xE7",  // ちょ
    "\xA5\xEE",          // ヮ
    "\xA5\xF4",          // ヴ, no table row
    "\xA4\xF4",          // first byte of hiragana, no table row
    "\xA9`",             // ー
    "\x84w",             // 剋, second byte a letter
    "\xB0|",             // second byte "|"
    "\xC6\xA4",          // 皮, second byte 0xA4
    "\xB0\xA5",          // second byte 0xA5
    "\xA1\xA1",          // full-width space
    "\xA3\xA8",          // full-width parenthesis
    " ", "  ", "\r\n", "\r\n ", "\r", "\n", "\t", "a", "(", ")", "~",
    "\x7F", "\x80", "\xFF", "\xA1", "\xA4", "\xA5", "\xB0",  // first bytes standing alone
};
constexpr size_t kPieceCount = sizeof kPieces / sizeof kPieces[0];

// Two-byte characters and line breaks, as the wide steps take them, with
// the characters and line starts where they must decide with care.
const char* const kTwoBytePieces[] = {
    "\xA4\xAD", "\xA5\xAD", "\xA4\xAD\xA4\xE3", "\xA5\xAD\xA5\xE3", "\xA5\xAD\xA4\xE3", "\xA4\xE3",
    "\xA5\xE5", "\xA4\xC3", "\xA4\xF3", "\xA4\xC1\xA4\xE7", "\xA5\xF4", "\xA9`", "\x84w", "\xC6\xA4",
    "\xA4\xA1", "\xA4\x41", "\xA5\xFF", "\x8D\n", "\r\n", "\r\n\xA4\xAD", "\r\n\xA1\xA1"};
constexpr size_t kTwoBytePieceCount = sizeof kTwoBytePieces / sizeof kTwoBytePieces[0];

// Mostly two-byte pieces and every contracted syllable of both scripts, and any
// piece `rare` times in a thousand.
Text twoByteText(std::mt19937& random, int pieces, int rare) {
    const KanaTable* const syllables[] = {&kanaTables.hiraPairs, &kanaTables.kataPairs};
    Text text;
    for (int i = 0; i < pieces; ++i) {
        const int pick = std::uniform_int_distribution<int>(0, 999)(random);
        if (pick < rare) {
            text += kPieces[std::uniform_int_distribution<size_t>(0, kPieceCount - 1)(random)];
        } else if (pick < rare + 100) {
            const KanaTable& table = *syllables[pick % 2];
            text += table[std::uniform_int_distribution<size_t>(0, table.size() - 1)(random)];
        } else {
            text += kTwoBytePieces[std::uniform_int_distribution<size_t>(0, kTwoBytePieceCount - 1)(random)];
        }
    }
    return text;
}

// Each test runs twice: off the wide steps (the quad and plain steps alone,
// as on any processor), and with them, which is skipped where this
// processor lacks their instructions.
class ReadingAndKanaFilterTest : public ::testing::TestWithParam<WideSteps> {
protected:
    void SetUp() override {
        if (GetParam() == WideSteps::kWhereSupported && !WideStepsSupported())
            GTEST_SKIP() << "this processor lacks AVX-512 VBMI/VBMI2: the wide steps cannot run here";
        BuildKanaTables();
    }

    void expectSameAsLiteral(const Text& source) const {
        SCOPED_TRACE("source " + hex(source));
        const WideSteps wide = GetParam();
        ASSERT_EQ(hex(ConvertToRomaji(source, wide)), hex(reference::LiteralRomaji(source)));
        ASSERT_EQ(hex(ConvertToHomophones(source, wide)), hex(reference::LiteralHomophones(source)));
        ASSERT_EQ(hex(StripToKana(source, wide)), hex(reference::LiteralStripFlow(source)));
    }
};

INSTANTIATE_TEST_SUITE_P(Paths, ReadingAndKanaFilterTest, ::testing::Values(WideSteps::kOff, WideSteps::kWhereSupported),
                         [](const ::testing::TestParamInfo<WideSteps>& info) {
                             return info.param == WideSteps::kOff ? "WithoutWideSteps" : "WithWideSteps";
                         });

// Spaces of both widths, as a text may begin or end with them.
Text spaces(std::mt19937& random) {
    Text run;
    for (int i = std::uniform_int_distribution<int>(0, 12)(random); i > 0; --i)
        run += std::uniform_int_distribution<int>(0, 1)(random) ? " " : "\xA1\xA1";
    return run;
}

TEST_P(ReadingAndKanaFilterTest, SameAsLiteralOnRandomTexts) {
    std::mt19937 random(20261213);
    for (int round = 0; round < 20000; ++round) {
        const bool spacedEnds = round % 4 == 0;
        Text source = spacedEnds ? spaces(random) : Text();
        const int pieces = std::uniform_int_distribution<int>(0, round % 2 ? 40 : 100)(random);
        for (int i = 0; i < pieces; ++i) {
            const auto pick = std::uniform_int_distribution<size_t>(0, kPieceCount + 3)(random);
            if (pick < kPieceCount)
                source += kPieces[pick];
            else  // now and then any byte value but zero
                source += static_cast<char>(std::uniform_int_distribution<int>(1, 255)(random));
        }
        if (spacedEnds) source += spaces(random);
        expectSameAsLiteral(source);
        if (HasFatalFailure()) return;
    }
}

// Long texts of mostly two-byte characters and line breaks, as the wide
// steps take them, with the other pieces now and then: wide steps meet
// syllables across their ends, line starts, trailing spaces and texts they
// must leave alone.
TEST_P(ReadingAndKanaFilterTest, SameAsLiteralOnLongTexts) {
    std::mt19937 random(936);
    for (int round = 0; round < 1500; ++round) {
        const int pieces = std::uniform_int_distribution<int>(100, 700)(random);
        Text source = twoByteText(random, pieces, std::uniform_int_distribution<int>(0, 60)(random));
        // Now and then spaces of both widths to the end, more than a wide step takes.
        if (round % 8 == 0)
            for (int i = std::uniform_int_distribution<int>(100, 200)(random); i > 0; --i)
                source += std::uniform_int_distribution<int>(0, 3)(random) ? "\xA1\xA1" : " ";
        expectSameAsLiteral(source);
        if (HasFatalFailure()) return;
    }
}

// Every text of up to five pieces from a small alphabet where the rules meet.
TEST_P(ReadingAndKanaFilterTest, SameAsLiteralOnAllShortTexts) {
    const char* const alphabet[] = {"\xA5\xAD", "\xA4\xE3", "\xA1\xA1", " ", "\r", "\n", "\xB0", "(", "\xA4"};
    constexpr size_t kLetters = sizeof alphabet / sizeof alphabet[0];
    constexpr int kMaxLength = 5;
    for (int length = 0; length <= kMaxLength; ++length) {
        size_t count = 1;
        for (int i = 0; i < length; ++i) count *= kLetters;
        for (size_t index = 0; index < count; ++index) {
            Text source;
            for (size_t rest = index, i = 0; i < static_cast<size_t>(length); ++i, rest /= kLetters)
                source += alphabet[rest % kLetters];
            expectSameAsLiteral(source);
            if (HasFatalFailure()) return;
        }
    }
}

TEST_P(ReadingAndKanaFilterTest, SameAsLiteralOnEveryTableRow) {
    for (const KanaTable* table : {&kanaTables.kataSingles, &kanaTables.hiraSingles, &kanaTables.kataPairs,
                                   &kanaTables.hiraPairs})
        for (const Text& kana : *table) {
            expectSameAsLiteral(kana);
            expectSameAsLiteral("\r\n" + kana + " " + kana + "\xB0");
            if (HasFatalFailure()) return;
        }
}

// A long text whose every character doubles in romaji fills the bound that
// the whole conversion counts for its buffer exactly (the sanitizers' run
// sees any write past it), and converts as it does in blocks.
TEST_P(ReadingAndKanaFilterTest, LongResultFillsItsCountedBound) {
    Text source = "  ";
    for (int i = 0; i < (5 << 19); ++i) source += "\xA4\xB7";  // shi, four bytes of romaji for two
    source += "\r\n \xA4\xAD\xA4\xE3";
    const Text whole = ConvertToRomaji(source, GetParam());
    Text joined;
    ConvertToRomajiInBlocks(source, [&](std::string_view block) { joined += block; }, GetParam());
    // " shi" each, the first without its space once the start is trimmed; CR LF; " kya", which
    // the line start leaves one of the two spaces before it.
    EXPECT_EQ(whole.size(), size_t{4} * (5 << 19) - 1 + 2 + 4);
    EXPECT_TRUE(whole == joined);
}

// Texts of a few MiB, converted in blocks and whole: the blocks must join
// into the whole result, whatever falls at their seams (syllables, line
// starts, spaces held back at a block's end, a leading or trailing trim
// longer than a block). Each block must still read the same when the next
// comes, as a writer may still be writing it then, and an empty one ends them.
TEST_P(ReadingAndKanaFilterTest, BlocksJoinIntoTheWholeResult) {
    std::mt19937 random(20261213);
    const Text spaces(1536 << 10, ' ');
    Text wideSpaces;
    for (int i = 0; i < (600 << 10); ++i) wideSpaces += "\xA1\xA1";
    const Text kana = twoByteText(random, 700000, 30);
    const Text texts[] = {
        kana,
        twoByteText(random, 900000, 200),
        spaces + kana + wideSpaces,
        kana.substr(0, 1 << 20) + wideSpaces + "\r\n " + spaces + kana.substr(1 << 20),
        spaces + wideSpaces + "\xA4",
        spaces,
    };
    for (const Text& source : texts) {
        SCOPED_TRACE("text of " + std::to_string(source.size()) + " bytes");
        const struct {
            Text (*whole)(const Text&, WideSteps);
            void (*inBlocks)(std::string_view, const BlockSink&, WideSteps);
        } conversions[] = {{ConvertToRomaji, ConvertToRomajiInBlocks},
                           {ConvertToHomophones, ConvertToHomophonesInBlocks},
                           {StripToKana, StripToKanaInBlocks}};
        for (const auto& c : conversions) {
            Text joined;
            int blocks = 0, changedBeforeTheNext = 0;
            std::string_view last;
            c.inBlocks(
                source,
                [&](std::string_view block) {
                    if (last != std::string_view(joined).substr(joined.size() - last.size())) ++changedBeforeTheNext;
                    joined += block;
                    last = block;
                    ++blocks;
                },
                GetParam());
            const Text whole = c.whole(source, GetParam());
            EXPECT_GT(blocks, 2);
            EXPECT_EQ(changedBeforeTheNext, 0);
            EXPECT_TRUE(last.empty());
            if (joined == whole) continue;
            size_t at = 0;
            while (at < joined.size() && at < whole.size() && joined[at] == whole[at]) ++at;
            const size_t from = at < 16 ? 0 : at - 16;
            ADD_FAILURE() << "first difference at byte " << at << " of " << whole.size() << ": blocks "
                          << hex(joined.substr(from, 48)) << ", whole " << hex(whole.substr(from, 48));
        }
    }
}

}  // namespace
