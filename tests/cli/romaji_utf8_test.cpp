// Romaji over UTF-8 with next to no decoding: the conversion's input that
// each character becomes, and the output back, the same bytes as the codec's
// way (decoding, converting, encoding) gives on every path, on nasty and on
// random input, each character at every place of a vector block.
#include <gtest/gtest.h>

#include <random>

#include "hex.h"
#include "kana_tables.h"
#include "reading.h"
#include "romaji_utf8.h"
#include "stream_converter.h"
#include "text_codec.h"
#include "utf8_of.h"

using namespace moxelu::cli;

namespace {

class RomajiUtf8Paths : public ::testing::TestWithParam<CodecPath> {
protected:
    void SetUp() override {
        if (!CodecPathRuns(GetParam())) GTEST_SKIP() << "the processor lacks the instructions";
        moxelu::BuildKanaTables();
    }
};

// Romaji by the codec's plain path; with `crs`, for a text without CR whose
// LFs convert as CR LF, the CRs gone again.
std::string romajiByCodec(const std::string& utf8, bool crs = false) {
    std::string text, kept;
    DecodeUtf8(utf8, true, true, CodecPath::Plain, text, kept);
    if (crs)
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) text.insert(at, "\r");
    std::string converted = moxelu::ConvertToRomaji(text);
    if (crs) std::erase(converted, '\r');
    return Cp936ToUtf8(converted, kept, CodecPath::Plain);
}

struct Way {
    std::string text, kept, back;
};

Way romajiKeepingUtf8(const std::string& utf8, CodecPath path, bool crs = false) {
    Way way;
    EXPECT_EQ(DecodeForRomaji(utf8, true, path, way.text, way.kept, crs).used, utf8.size());
    size_t keptAt = 0;
    EncodeFromRomaji(moxelu::ConvertToRomaji(way.text), way.kept, keptAt, path, way.back, crs);
    EXPECT_EQ(keptAt, way.kept.size());
    return way;
}

// Every kind of character the way tells apart, and those at the edges of each.
const std::vector<std::string> kCharacters = {
    "a", " ", "\r\n", "\n", "\xE3\x80\x80" /* full-width space */, "か", "き", "ゃ", "っ", "ん", "ぁ", "ゖ", "ゔ", "ゐ",
    "ア", "ァ", "ヴ", "ヶ", "ヷ", "ヺ", "ー", "・", "、", "「", "゛", "ゝ", "ヽ", "゠", "ゟ", "ヿ", "ㇰ", "漢", "字",
    "é", "©", "Ω", "😀", "\xEF\xBF\xBD", utf8Of(0x80), utf8Of(0x7FF), utf8Of(0x800), utf8Of(0x2FFF), utf8Of(0x3100),
    utf8Of(0x3040), utf8Of(0x30A0), utf8Of(0xFFFF), utf8Of(0x10000), utf8Of(0x10FFFF), utf8Of(0xE3FF)};

TEST(RomajiUtf8, EachCharacterBecomesItsCodeOrItsOwnBytes) {
    struct Case {
        std::string utf8, text, kept;
    };
    const Case cases[] = {
        {"ka", "ka", ""},
        {"か", "\xA4\xAB", ""},                            // kana: its code
        {"ヶ", "\xA5\xF6", ""},                            // the last katakana the code page holds
        {"\xE3\x80\x80", "\xA1\xA1", ""},                  // the full-width space, which the conversion trims
        {"漢", "\xE6\xBC\xFF\xA2", ""},                    // any other three bytes: kCarriedLead before the last
        {"ー", "\xE3\x83\xFF\xBC", ""},                    // not a kana to the conversion, though in its row
        {"ゔ", "\xE3\x82\xFF\x94", ""},                    // a kana the code page lacks: none to the conversion
        {"é", "\xC3\xA9", ""},                             // two bytes as they are
        {"😀", "\xA3\x01", "😀"},                          // four bytes: a placeholder, kept aside
    };
    for (CodecPath path : {CodecPath::Plain, CodecPath::Avx512}) {
        if (!CodecPathRuns(path)) continue;
        for (const auto& c : cases) {
            // Alone, and in a block long enough for the vector loop.
            for (const std::string& pad : {std::string(), std::string(70, 'x')}) {
                std::string text, kept;
                DecodeForRomaji(c.utf8 + pad, true, path, text, kept);
                EXPECT_EQ(hex(text), hex(c.text + pad)) << CodecPathName(path) << ", " << hex(c.utf8);
                EXPECT_EQ(kept, c.kept);
            }
        }
    }
}

TEST(RomajiUtf8, KanaWhereTheVectorLoopExpectsThem) {
    if (CodecPathRuns(CodecPath::Avx512)) EXPECT_TRUE(RomajiKeepsUtf8(CodecPath::Avx512));
    EXPECT_FALSE(RomajiKeepsUtf8(CodecPath::Plain));
}

// Each character, and each pair of them, after every number of ASCII bytes up
// to beyond a block, so that each falls at every place of a block and across
// its end.
TEST_P(RomajiUtf8Paths, EachCharacterAtEveryPlaceAsTheCodecGives) {
    std::string all;
    for (const std::string& c : kCharacters) all += c;
    std::vector<std::string> bodies;
    for (const std::string& c : kCharacters) bodies.push_back(c + "か" + c + "っ" + c + "ゃ" + c);
    bodies.push_back(all + all);
    for (const std::string& body : bodies) {
        for (size_t lead = 0; lead < 70; ++lead) {
            const std::string input = std::string(lead, 'k') + body + body + "a";
            const Way way = romajiKeepingUtf8(input, GetParam());
            const std::string expected = romajiByCodec(input);
            ASSERT_EQ(way.back, expected) << hex(input) << "\n got " << hex(way.back) << "\nwant " << hex(expected);
        }
    }
}

TEST_P(RomajiUtf8Paths, RandomTextAsTheCodecGives) {
    std::mt19937 random(13);
    std::uniform_int_distribution<size_t> pick(0, kCharacters.size() - 1), length(0, 400);
    for (int trial = 0; trial < 2000; ++trial) {
        std::string input;
        for (size_t n = length(random); n > 0; --n) input += kCharacters[pick(random)];
        const Way way = romajiKeepingUtf8(input, GetParam());
        const std::string expected = romajiByCodec(input);
        ASSERT_EQ(way.back, expected) << hex(input) << "\n got " << hex(way.back) << "\nwant " << hex(expected);
        // The vector loop's input is the plain one's too.
        if (GetParam() != CodecPath::Plain) ASSERT_EQ(hex(way.text), hex(romajiKeepingUtf8(input, CodecPath::Plain).text));
    }
}

// A text without CR, its LFs given CRs on the way in and the CRs dropped on
// the way out, as the codec's way with the CRs added and dropped gives.
TEST_P(RomajiUtf8Paths, LineBreaksGetTheirCrsOnTheWay) {
    std::vector<std::string> characters;
    for (const std::string& c : kCharacters)
        if (c.find('\r') == std::string::npos) characters.push_back(c);
    characters.insert(characters.end(), 4, "\n");
    std::mt19937 random(31);
    std::uniform_int_distribution<size_t> pick(0, characters.size() - 1), length(0, 400);
    for (int trial = 0; trial < 2000; ++trial) {
        std::string input;
        for (size_t n = length(random); n > 0; --n) input += characters[pick(random)];
        const Way way = romajiKeepingUtf8(input, GetParam(), true);
        const std::string expected = romajiByCodec(input, true);
        ASSERT_EQ(way.back, expected) << hex(input) << "\n got " << hex(way.back) << "\nwant " << hex(expected);
        if (GetParam() != CodecPath::Plain)
            ASSERT_EQ(hex(way.text), hex(romajiKeepingUtf8(input, CodecPath::Plain, true).text));
    }
}

// A piece that ends inside a character leaves it for the next.
TEST_P(RomajiUtf8Paths, StopsBeforeACharacterThePieceCuts) {
    const std::string input = std::string(100, 'a') + "漢";
    for (size_t cut = 1; cut < 3; ++cut) {
        std::string text, kept;
        EXPECT_EQ(DecodeForRomaji(input.substr(0, input.size() - cut), false, GetParam(), text, kept).used, 100u);
        EXPECT_EQ(text, std::string(100, 'a'));
    }
}

// A mapped file rewritten in place after its check reaches the converter
// unsound: the run still ends, with the fault named where the codec's step
// meets it, and with no more than odd characters where it does not.
TEST_P(RomajiUtf8Paths, UnsoundInputAfterTheCheckStillEnds) {
    const std::string kana = "かなカナ漢字";
    struct Case {
        std::string input;
        bool named;
    };
    const Case cases[] = {
        {"\xF8" + kana, true},
        {kana + "\xF5\x80\x80\x80" + kana, true},
        {kana + "\xF0\x9F", true},
        {"\x80" + kana, false},
        {kana + "\xE3\x81" + kana, false},
        {kana + "\xC0\xAF" + kana, false},
        // Three-byte leads only: the vector loop's lanes give the most they can.
        {std::string(1000, '\xE4'), true},
        {kana + std::string(999, '\xE4') + "\x80\x80", false},
    };
    for (const auto& c : cases) {
        for (const std::string& pad : {std::string(), std::string(100, 'a')}) {
            StreamSettings settings;
            settings.codec = GetParam();
            settings.checked = true;
            settings.cr = CrInText::None;
            std::string out;
            StreamConverter converter(Mode::Romaji, Encoding::Utf8, [&](std::string_view block) { out += block; }, settings);
            auto done = converter.push(pad + c.input);
            if (done) done = converter.finish();
            // Where the converter keeps to the codec, the codec names every fault.
            EXPECT_EQ(!done, c.named || !RomajiKeepsUtf8(GetParam())) << hex(pad + c.input) << (done ? "" : ": " + done.error());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, RomajiUtf8Paths, ::testing::Values(CodecPath::Plain, CodecPath::Avx512),
                         [](const auto& info) { return std::string(CodecPathName(info.param)); });

}  // namespace
