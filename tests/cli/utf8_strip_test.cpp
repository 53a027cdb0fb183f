// The strip flow straight over UTF-8 against the strip flow over the
// decoded text, encoded back: every character, and runs of mixed text that
// begin at every place of the 64-byte blocks.
#include "utf8_strip.h"

#include <gtest/gtest.h>

#include <random>

#include "hex.h"
#include "utf8_of.h"
#include "kana_filter.h"
#include "text_codec.h"

using namespace moxelu::cli;

namespace {

std::string viaCodePage(const std::string& utf8) {
    std::string text, kept;
    DecodeUtf8(utf8, true, false, CodecPath::Plain, text, kept);
    return Cp936ToUtf8(moxelu::StripToKana(text), kept, CodecPath::Plain);
}

class StripUtf8Paths : public ::testing::TestWithParam<CodecPath> {
protected:
    void SetUp() override {
        if (!CodecPathRuns(GetParam())) GTEST_SKIP() << "the processor lacks the instructions";
        ASSERT_TRUE(Utf8StripExact());
    }

    void expectLikeTheCodePage(const std::string& utf8) {
        std::string got;
        StripUtf8(utf8, got, GetParam());
        const std::string expected = viaCodePage(utf8);
        ASSERT_TRUE(got == expected) << "input " << hex(utf8.substr(0, 96)) << "\ngot " << hex(got.substr(0, 96))
                                     << "\nexpected " << hex(expected.substr(0, 96));
    }
};

// Every character, alone between ASCII, in rows of 64 code points, so that
// each row's verdicts are checked where the kana rows begin and end.
TEST_P(StripUtf8Paths, EveryCharacterAsTheCodePageFlowKeepsIt) {
    for (char32_t row = 0; row < 0x110000; row += 64) {
        std::string text;
        for (char32_t cp = row; cp < row + 64; ++cp)
            if (cp != 0 && (cp < 0xD800 || cp > 0xDFFF)) text += utf8Of(cp) + (cp % 3 ? "" : "a(");
        expectLikeTheCodePage(text);
        if (row == 0x2FFC0) row = 0x10FFC0 - 64;  // the planes between hold nothing new
    }
}

// Kana, kept and dropped, kana the code page lacks, ASCII with parentheses
// and the other lengths, mixed at random and begun at every place of a block.
TEST_P(StripUtf8Paths, MixedTextAtEveryAlignment) {
    const std::string pieces[] = {"か", "ア", "ゔ", "ヺ", "ㇰ", "ゝ", "ー", "漢", "。", "(", ")", "a", " ",
                                  "\r\n", "\xC2\xA9", "😀", "\xEF\xBB\xBF", "ゖ", "ゟ", "ヶ"};
    std::mt19937 random(936);
    std::string text;
    while (text.size() < 4096) text += pieces[random() % std::size(pieces)];
    for (size_t start = 0; start < 130; ++start) expectLikeTheCodePage(std::string(start, 'x') + text);
    // Ending at every character within the first blocks.
    for (size_t length = 0; length < 200; ++length)
        if (length == text.size() || (static_cast<unsigned char>(text[length]) & 0xC0) != 0x80)
            expectLikeTheCodePage(text.substr(0, length));
}

INSTANTIATE_TEST_SUITE_P(Paths, StripUtf8Paths, ::testing::Values(CodecPath::Plain, CodecPath::Avx2, CodecPath::Avx512),
                         [](const auto& info) { return std::string(CodecPathName(info.param)); });

}  // namespace
