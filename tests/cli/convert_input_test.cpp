#include "convert_input.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <vector>

#include "hex.h"
#include "kana_chart.h"
#include "options.h"

using namespace moxelu::cli;

namespace {

const std::string kChartUnix =
    "あいうえお\nかきくけこ\nさしすせそ\nたちつてと\nなにぬねの\nはひふへほ\n"
    "まみむめも\nや  ゆ  よ\nらりるれろ\nわ      を\nん\n";
const std::string kChartRomaji =
    "a i u e o\nka ki ku ke ko\nsa shi su se so\nta chi tsu te to\nna ni nu ne no\nha hi fu he ho\n"
    "ma mi mu me mo\nya   yu   yo\nra ri ru re ro\nwa       wo\nn\n";
const std::string kChartHomophones =
    "阿伊吴唉奥\n卡剋哭开考\n撒西斯赛嫂\n它七粗太套\n纳你奴乃孬\n哈黑孚孩好\n"
    "马米木买毛\n亚  由  要\n拉里路来牢\n哇      窝\n恩\n";

struct ConvertCase {
    const char* name;
    Mode mode;
    Encoding encoding;
    std::string input, expected;
};

const ConvertCase kConvertCases[] = {
    {"echo output: the trailing line break stays", Mode::Romaji, Encoding::Utf8, "かんじ\n", "kan ji\n"},
    {"kanji reading, homophones", Mode::Homophones, Encoding::Utf8, "かんじ", "卡恩机"},
    {"contracted syllable and small tsu", Mode::Romaji, Encoding::Utf8, "ちょっと", "cho~ to"},
    {"contracted syllable and small tsu, homophones", Mode::Homophones, Encoding::Utf8, "ちょっと", "巧~套"},
    {"Unix chart, line by line", Mode::Romaji, Encoding::Utf8, kChartUnix, kChartRomaji},
    {"Unix chart, homophones", Mode::Homophones, Encoding::Utf8, kChartUnix, kChartHomophones},
    {"leading byte order mark dropped", Mode::Romaji, Encoding::Utf8, "\xEF\xBB\xBF" "か", "ka"},
    {"CR LF stays CR LF", Mode::Romaji, Encoding::Utf8, "か\r\nき\r\n", "ka\r\nki\r\n"},
    // One CR anywhere and the LFs are no line breaks of the window's kind.
    {"a lone CR keeps LF as it is", Mode::Romaji, Encoding::Utf8, "か\rき\nく", "ka\r ki\n ku"},
    {"a line's own leading space stays one space", Mode::Romaji, Encoding::Utf8, "か\n き", "ka\n ki"},
    {"blank lines and trailing spaces of inner lines", Mode::Romaji, Encoding::Utf8, "か \n\nき\n", "ka \n\nki\n"},
    {"text without kana", Mode::Romaji, Encoding::Utf8, "汉字 ー abc\n", "汉字 ー abc\n"},
    {"empty", Mode::Romaji, Encoding::Utf8, "", ""},
    {"strip", Mode::Strip, Encoding::Utf8, "汉字(かんじ)\n", "かんじ\n"},
    {"strip keeps only the kana that the code page cannot hold", Mode::Strip, Encoding::Utf8, "汉€(か)ゔ〜", "かゔ"},
    {"gbk: bytes as they stand, nothing added", Mode::Romaji, Encoding::Gbk, "\xA4\xAB\xA4\xF3\xA4\xB8", "kan ji"},
    {"gbk: LF is no line break of the window", Mode::Romaji, Encoding::Gbk, "\xA4\xAB\n\xA4\xAD", "ka\n ki"},
    {"gbk: the chart", Mode::Romaji, Encoding::Gbk, moxelu::kKanaChart,
     "a i u e o\r\nka ki ku ke ko\r\nsa shi su se so\r\nta chi tsu te to\r\nna ni nu ne no\r\nha hi fu he ho\r\n"
     "ma mi mu me mo\r\nya   yu   yo\r\nra ri ru re ro\r\nwa       wo\r\nn"},
    {"gbk: strip", Mode::Strip, Encoding::Gbk, "\xBA\xBA(\xA4\xAB)", "\xA4\xAB"},
};

TEST(ConvertInput, Converts) {
    for (const auto& c : kConvertCases) {
        SCOPED_TRACE(c.name);
        const auto got = ConvertInput(c.input, c.mode, c.encoding);
        ASSERT_TRUE(got) << got.error();
        EXPECT_EQ(*got, c.expected) << hex(*got) << " expected " << hex(c.expected);
    }
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// A character that code page 936 cannot hold acts as a character that the
// code page has and that is neither kana nor space: with it in place of that
// character, everything around it comes out the same. The kana filter keeps
// it where it is a kana, as it keeps the kana that the code page has, and
// removes it otherwise. X marks its place.
TEST(ConvertInput, UnheldCharactersActLikeOtherCharacters) {
    const std::string contexts[] = {"X",        "Xか",   "かX",      " X ",     "X\n か", "か\nX か",
                                    "きXゃ",    "きゃX", "X\nか\n",  "か X\n", "(Xか)",  "っXて"};
    const struct {
        std::string character;
        bool kana;
    } unheld[] = {{"€", false}, {"\xEF\xBB\xBF" /* byte order mark */, false}, {"😀", false}, {"〜", false},
                  {"ゔ", true}, {"ㇰ", true}};
    for (Mode mode : {Mode::Romaji, Mode::Homophones, Mode::Strip}) {
        for (const std::string& context : contexts) {
            for (const auto& u : unheld) {
                if (u.character == unheld[1].character && context.starts_with("X")) continue;  // a leading one is dropped
                SCOPED_TRACE(hex(context) + " mode " + std::string(ModeName(mode)) + " with " + hex(u.character));
                const std::string standIn = mode == Mode::Strip && u.kana ? "ヴ" : "汉";
                const auto withStandIn = ConvertInput(replaced(context, "X", standIn), mode, Encoding::Utf8);
                ASSERT_TRUE(withStandIn);
                const std::string expected = replaced(*withStandIn, standIn, u.character);
                const auto got = ConvertInput(replaced(context, "X", u.character), mode, Encoding::Utf8);
                ASSERT_TRUE(got) << got.error();
                EXPECT_EQ(*got, expected) << hex(*got) << " expected " << hex(expected);
            }
        }
    }
}

struct ErrorCase {
    const char* name;
    Encoding encoding;
    std::string input, error;
};

const ErrorCase kErrorCases[] = {
    {"zero byte, gbk", Encoding::Gbk, std::string("ab\0c", 4), "zero byte at byte offset 2; a text never holds one"},
    {"zero byte, UTF-8", Encoding::Utf8, std::string("か\0", 4), "zero byte at byte offset 3; a text never holds one"},
    {"invalid UTF-8", Encoding::Utf8, "か\xE3\x81", "invalid UTF-8 at byte offset 3: truncated sequence"},
    {"a continuation byte first", Encoding::Utf8, "\xA4\xA2\xA4\xA4", "invalid UTF-8 at byte offset 0: stray continuation byte"},
    {"gbk takes any other byte", Encoding::Gbk, "\xFF\x80", ""},
};

TEST(ConvertInput, RejectsBadInput) {
    for (const auto& c : kErrorCases) {
        SCOPED_TRACE(c.name);
        const auto got = ConvertInput(c.input, Mode::Romaji, c.encoding);
        if (c.error.empty()) {
            EXPECT_TRUE(got);
            continue;
        }
        ASSERT_FALSE(got) << hex(*got);
        EXPECT_EQ(got.error(), c.error);
    }
}

// Input of a few MiB is checked in pieces on two threads and converted in
// parts of whole lines. The fault named is the one a check of the whole input
// from its start names (the first zero byte anywhere, else the first bad
// sequence), wherever the pieces end; a CR in the last piece alone still keeps
// every LF as it is; and the lines that parts begin with convert as they do
// in the whole text, whatever they start with.
TEST(ConvertInput, LongInputIsCheckedAndConvertedAsAWhole) {
    constexpr size_t kMiB = size_t{1} << 20;
    const char* lineStarts[] = {"", " ", "　", "  ゃ", "ょ", "、"};
    std::string sound, soundCrLf;
    for (size_t line = 0; sound.size() < 3 * kMiB; ++line) {
        const std::string text = std::string(lineStarts[line % 6]) + "か漢 ちょ" + std::string(line % 7, 'a');
        sound += text + "\n";
        soundCrLf += text + "\r\n";
    }
    const auto x = [](size_t count) { return std::string(count, 'x'); };
    const struct {
        const char* name;
        std::string input;
    } cases[] = {
        {"sound", sound},
        {"sound, CR LF", soundCrLf},
        {"sound, byte order mark first", "\xEF\xBB\xBF" + sound},
        {"a four-byte character across a MiB", x(kMiB - 2) + "😀" + sound},
        {"a CR in the last MiB alone", sound + sound + "\r"},
        {"a continuation byte first", "\x80" + sound},
        {"a sequence cut short at a MiB", x(kMiB - 1) + "\xE3" + sound},
        {"stray continuation bytes across a MiB", x(kMiB - 2) + "\x81\x81\x81\x81" + sound},
        {"faults in two MiB: the first named", x(kMiB + 10) + "\xFF" + x(2 * kMiB) + "\xC0\x80" + sound},
        {"a zero byte late, after a fault early", "\xFF" + sound + std::string(1, '\0')},
        {"a zero byte before a MiB's end", sound + x(kMiB - 3 - sound.size() % kMiB) + std::string(1, '\0') + "\xE3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto checked = CheckInput(c.input, Encoding::Utf8);
        const auto got = ConvertInput(c.input, Mode::Romaji, Encoding::Utf8);
        if (!checked) {
            ASSERT_FALSE(got) << "converted where the check found: " << checked.error();
            EXPECT_EQ(got.error(), checked.error());
            continue;
        }
        ASSERT_TRUE(got) << got.error();
        StreamSettings settings;
        settings.cr = *checked;
        std::string expected;
        StreamConverter whole(Mode::Romaji, Encoding::Utf8, expected, settings);
        ASSERT_TRUE(whole.push(c.input));
        ASSERT_TRUE(whole.finish());
        EXPECT_TRUE(*got == expected) << got->size() << " bytes, expected " << expected.size();
    }
}

// A stream read a piece at a time, as from a pipe, strips as the input held
// whole does on every codec path: pieces that end inside a character at every
// byte of it, and the fault named, a zero byte after a late fault included.
// An input held whole that is rewritten after its check, as a mapped file
// can be: the conversion meets a fault the check did not find, and the run
// ends with that error rather than with its output cut short. The sink is
// the seam: at the first block, a byte far beyond what the threads have
// taken yet is made invalid.
TEST(ConvertInput, InputRewrittenAfterItsCheckEndsWithAnError) {
    std::string input;
    while (input.size() < (size_t{8} << 20)) input += kChartUnix;
    for (const Mode mode : {Mode::Romaji, Mode::Homophones}) {
        std::string rewritten = input;
        bool first = true;
        size_t blocks = 0;
        const auto converted = ConvertInput(rewritten, mode, Encoding::Utf8, [&](std::string_view block) {
            if (first) rewritten[rewritten.size() - 100] = '\xFF';
            first = false;
            blocks += !block.empty();
        });
        ASSERT_FALSE(converted) << ModeName(mode) << ": converted as if nothing had changed";
        EXPECT_EQ(converted.error(), kChangedAfterCheck) << ModeName(mode);
        EXPECT_GT(blocks, 0u) << ModeName(mode);
    }
}

TEST(ConvertStream, StripsLikeTheWholeInputWhereverPiecesEnd) {
    std::string sound;
    while (sound.size() < (size_t{5} << 19)) sound += "かな漢(a)😀ゔ\r\n\xC2\xA9";  // 23 bytes
    const std::string late = sound.substr(0, size_t{3} << 19);
    struct Case {
        std::string name, input;
    };
    std::vector<Case> cases = {
        {"sound, byte order mark first", "\xEF\xBB\xBF" + sound},
        {"a fault late", late + "\xE3\x81" + sound},
        {"a zero byte after a late fault", late + "\xE3\x81" + late + std::string(1, '\0')},
        {"a zero byte late", late + std::string(1, '\0') + "\xE3"},
        {"cut short at the very end", sound + "\xF0\x9F\x98"},
    };
    // The reads end at every byte of the repeated characters.
    for (size_t on = 1; on < 23; ++on) cases.push_back({"sound, " + std::to_string(on) + " bytes on", std::string(on, 'x') + sound});
    for (const auto& c : cases) {
        const auto whole = ConvertInput(c.input, Mode::Strip, Encoding::Utf8);
        for (CodecPath path : {CodecPath::Plain, CodecPath::Avx2, CodecPath::Avx512}) {
            if (!CodecPathRuns(path)) continue;
            SCOPED_TRACE(c.name + ", " + CodecPathName(path));
            const int fd = memfd_create("stream", 0);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(write(fd, c.input.data(), c.input.size()), static_cast<ssize_t>(c.input.size()));
            ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
            // Each block is read only when the next comes, as the writer does.
            std::string output;
            std::string_view last;
            StreamSettings settings;
            settings.codec = path;
            const auto got = ConvertStream(fd, "stream", false, Mode::Strip, Encoding::Utf8,
                                           [&](std::string_view block) {
                                               output += last;
                                               last = block;
                                           },
                                           settings);
            EXPECT_TRUE(last.empty()) << "the last block was not an empty one";
            close(fd);
            ASSERT_EQ(got.has_value(), whole.has_value()) << (got ? whole.error() : got.error());
            if (whole) EXPECT_TRUE(output == *whole) << output.size() << " bytes, expected " << whole->size();
            else EXPECT_EQ(got.error(), whole.error());
        }
    }
}

}  // namespace
