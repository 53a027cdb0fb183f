// The converter's runs that read kanji, in process: modes, encodings, the
// user's word list, errors, and blocks that join into the whole text's result.
#include <gtest/gtest.h>

#include <fstream>

#include "convert_input.h"
#include "hex.h"
#include "kanji_flow.h"
#include "reader.h"
#include "text_codec.h"
#include "cp936_map.h"

namespace {

using namespace moxelu::cli;

std::expected<std::string, std::string> run(const std::string& input, Options options, size_t blockSize = 1 << 16) {
    std::string out;
    KanjiFlowSettings settings;
    settings.blockSize = blockSize;
    auto done = ConvertReadingKanji(input, options, [&](std::string_view block) { out += block; }, settings);
    if (!done) return std::unexpected(done.error());
    return out;
}

Options options(Mode mode, Encoding encoding = Encoding::Utf8, std::string dictionary = {}) {
    Options o;
    o.mode = mode;
    o.encoding = encoding;
    o.readKanji = mode != Mode::Furigana;
    o.dictionary = std::move(dictionary);
    return o;
}

std::string gbk(const std::string& utf8) {
    EXPECT_TRUE(LoadCp936Map());
    return Utf8ToCp936(utf8)->text;
}

TEST(KanjiFlow, ReadsThenConverts) {
    const std::string words = testing::TempDir() + "/words.tsv";
    std::ofstream(words) << "# mine\n地球\tほし\n";
    const struct {
        const char* name;
        std::string input;
        Options options;
        std::string expected;
    } cases[] = {
        {"romaji", "今日は東京へ行きました\n", options(Mode::Romaji), "kyo u wa to u kyo u e i ki ma shi ta\n"},
        {"romaji, を as お", "本を読む", options(Mode::Romaji), "hon o yo mu"},
        {"homophones", "東京", options(Mode::Homophones), ConvertInput("とうきょう", Mode::Homophones, Encoding::Utf8).value()},
        {"furigana", "東京へ行きました\n", options(Mode::Furigana), "東京(とうきょう)へ行(い)きました\n"},
        {"byte order mark dropped", "\xEF\xBB\xBF空", options(Mode::Furigana), "空(そら)"},
        {"gbk romaji", gbk("今日は東京"), options(Mode::Romaji, Encoding::Gbk), "kyo u wa to u kyo u"},
        {"gbk furigana", gbk("東京へ"), options(Mode::Furigana, Encoding::Gbk), gbk("東京(とうきょう)へ")},
        {"word list", "青い地球", options(Mode::Furigana, Encoding::Utf8, words), "青(あお)い地球(ほし)"},
        {"word list, gbk", gbk("地球"), options(Mode::Romaji, Encoding::Gbk, words), "ho shi"},
        {"characters code page 936 lacks stay", "😀東京", options(Mode::Romaji), "😀 to u kyo u"},
    };
    for (const auto& c : cases) {
        const auto got = run(c.input, c.options);
        ASSERT_TRUE(got) << c.name << ": " << got.error();
        EXPECT_EQ(*got, c.expected) << c.name << ": got " << hex(*got) << " expected " << hex(c.expected);
    }
}

TEST(KanjiFlow, BadInputIsAnErrorWithNothingWritten) {
    const std::string bad = testing::TempDir() + "/bad-words.tsv";
    std::ofstream(bad) << "# fine\n地球\tほし\n\n地球 ほし\n";
    const struct {
        const char* name;
        std::string input;
        Options options;
        std::string error;
    } cases[] = {
        {"invalid UTF-8", "東京\xE3\x81", options(Mode::Romaji), "invalid UTF-8 at byte offset 6: truncated sequence"},
        {"zero byte", std::string("東\0", 4), options(Mode::Furigana), "zero byte at byte offset 3; a text never holds one"},
        {"malformed word list line", "東京", options(Mode::Romaji, Encoding::Utf8, bad),
         bad + ":4: expected a word, a tab and its reading"},
        {"missing word list", "東京", options(Mode::Furigana, Encoding::Utf8, "/nonexistent/words.tsv"),
         "cannot open /nonexistent/words.tsv: No such file or directory"},
        {"gbk code that is no character", "\xA4\xA2\xA4\x01", options(Mode::Romaji, Encoding::Gbk),
         "no code page 936 character at byte offset 2"},
        {"gbk cut short", "\xA4\xA2\xA4", options(Mode::Furigana, Encoding::Gbk),
         "code page 936 text cut short inside a character at byte offset 2"},
    };
    for (const auto& c : cases) {
        std::string out;
        const auto done = ConvertReadingKanji(c.input, c.options, [&](std::string_view block) { out += block; });
        ASSERT_FALSE(done) << c.name;
        EXPECT_EQ(done.error(), c.error) << c.name;
        EXPECT_EQ(out, "") << c.name;
    }
}

// Read in blocks of a few lines, converted block by block: the same bytes as
// converting the whole read text at once, whatever the line breaks.
TEST(KanjiFlow, BlocksJoinIntoTheWholeTextsResult) {
    ASSERT_TRUE(moxelu::kanji::OpenAnalyser());
    const std::string texts[] = {
        "  空と海\n  かな\n\n東京 \n  \nへ行く  \n",
        "  空と海\r\n  かな\r\n\r\n東京 \r\n  \r\nへ行く  \r\n",
        "  空\n  かな\r\n うみ\n\r\n海 \n",
        "か\nき\nく\nけ\nこ",
        "\n\n\n",
    };
    for (const Encoding encoding : {Encoding::Utf8, Encoding::Gbk}) {
        for (const Mode mode : {Mode::Romaji, Mode::Homophones}) {
            for (const std::string& utf8 : texts) {
                const std::string input = encoding == Encoding::Gbk ? gbk(utf8) : utf8;
                const std::string read = moxelu::kanji::ReadKanji(utf8, {nullptr, true});
                const auto whole = ConvertInput(encoding == Encoding::Gbk ? gbk(read) : read, mode, encoding);
                ASSERT_TRUE(whole);
                const std::string& expected = *whole;
                for (const size_t blockSize : {1, 5, 12, 1 << 16}) {
                    const auto got = run(input, options(mode, encoding), blockSize);
                    ASSERT_TRUE(got) << got.error();
                    EXPECT_EQ(*got, expected) << (encoding == Encoding::Gbk ? "gbk" : "utf-8") << ", block size " << blockSize << ", text " << hex(utf8) << "\n got "
                                              << hex(*got) << "\n expected " << hex(expected);
                }
            }
        }
    }
}

}  // namespace
