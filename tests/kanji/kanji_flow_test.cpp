// The converter's runs that read kanji, in process: modes, encodings, the
// user's word list, errors, and blocks that join into the whole text's result.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "convert_input.h"
#include "hex.h"
#include "kanji_flow.h"
#include "reader.h"
#include "text_codec.h"

namespace {

using namespace moxelu::cli;

// Converts text held in memory through ConvertReadingKanji and joins every block the sink
// receives, in order, into one string. On failure only the error comes back; any blocks that had
// already gone out are dropped. The default block size is 1 << 16, which is 65536 bytes.
std::expected<std::string, std::string> run(const std::string& input, Options options, size_t blockSize = 1 << 16) {
    std::string out;
    KanjiFlowSettings settings;
    settings.blockSize = blockSize;
    auto done = ConvertReadingKanji(input, options, [&](std::string_view block) { out += block; }, settings);
    if (!done) return std::unexpected(done.error());
    return out;
}

// Builds the Options for a run. readKanji is set for every mode except Furigana, so
// options(Mode::Romaji) reads the kanji itself while options(Mode::Furigana) leaves the flag
// false. The encoding and the path of the word list are passed through as given.
Options options(Mode mode, Encoding encoding = Encoding::Utf8, std::string dictionary = {}) {
    Options o;
    o.mode = mode;
    o.encoding = encoding;
    o.readKanji = mode != Mode::Furigana;
    o.dictionary = std::move(dictionary);
    return o;
}

// The input through a pipe, converted as it comes, or from a regular file,
// checked whole first.
enum class From { Pipe, File };

// Feeds the input to ConvertReadingKanji through a real descriptor. For a file, the input is
// written to a temporary path and opened read-only, with the flag true. For a pipe, a writer
// thread pushes the input while this thread converts from the read end, with the flag false. An
// error comes back followed by "\noutput before it: " and whatever the sink had received, so a
// test can check which blocks went out before a fault.
std::expected<std::string, std::string> runFrom(From from, const std::string& input, Options options, size_t blockSize) {
    std::string out;
    KanjiFlowSettings settings;
    settings.blockSize = blockSize;
    const moxelu::BlockSink sink = [&](std::string_view block) { out += block; };
    std::expected<void, std::string> done;
    if (from == From::File) {
        // Tests run side by side: each process has a file of its own.
        const std::string path = testing::TempDir() + "/kanji-flow-input-" + std::to_string(getpid()) + ".txt";
        // The ofstream is a temporary, so it is flushed and closed at the end of this statement,
        // before open reads the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << input;
        const int fd = open(path.c_str(), O_RDONLY);
        // EXPECT is used here because gtest's ASSERT macros can only be used in functions that
        // return void, and this one returns a value.
        EXPECT_GE(fd, 0);
        // true marks the descriptor as a regular file, whose input is checked whole before
        // anything goes out.
        done = ConvertReadingKanji(fd, "the file", true, options, sink, settings);
        close(fd);
    } else {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        // The writer needs its own thread because a pipe buffers only so much. Writing the whole
        // input before reading could block for good once the buffer filled.
        std::thread writer([&] {
            for (std::string_view rest = input; !rest.empty();) {
                // Writes at most 4096 bytes at a time. A zero or failed write ends the loop, so
                // the thread cannot spin when the read end is gone.
                const ssize_t wrote = write(ends[1], rest.data(), std::min<size_t>(rest.size(), 4096));
                if (wrote <= 0) break;
                rest.remove_prefix(static_cast<size_t>(wrote));
            }
            // Closing the write end is what gives the reader end of file once the data has been
            // drained.
            close(ends[1]);
        });
        done = ConvertReadingKanji(ends[0], "the pipe", false, options, sink, settings);
        // Whatever the conversion left unread is taken, so that the writer ends.
        for (char scrap[4096]; read(ends[0], scrap, sizeof scrap) > 0;) {
        }
        // Joined only after the drain above, so the writer cannot be left blocked on a full pipe.
        writer.join();
        close(ends[0]);
    }
    if (!done) return std::unexpected(done.error() + "\noutput before it: " + out);
    return out;
}

// Re-encodes UTF-8 test text to code page 936. The result is used without a check, so it is only
// given text that code page 936 can hold; the pipe test skips texts with the emoji for that
// reason.
std::string gbk(const std::string& utf8) {
    return Utf8ToCp936(utf8)->text;
}

// Each case runs whole through run. The word list has a comment line and one entry, separated by a
// tab. The Homophones case expects ConvertInput applied to the kana reading, so reading the kanji
// and then converting must equal converting the reading itself.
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
        // Mismatches are shown as hex, since GBK output does not print as UTF-8.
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
        // No settings are given here, so the defaults apply.
        const auto done = ConvertReadingKanji(c.input, c.options, [&](std::string_view block) { out += block; });
        ASSERT_FALSE(done) << c.name;
        EXPECT_EQ(done.error(), c.error) << c.name;
        EXPECT_EQ(out, "") << c.name;
    }
}

// Read in blocks of a few lines, converted block by block: the same bytes as
// converting the whole read text at once, whatever the line breaks.
TEST(KanjiFlow, BlocksJoinIntoTheWholeTextsResult) {
    // The expected result is built by reading the whole UTF-8 text with particles as said
    // ({nullptr, true}), re-encoding it to GBK where needed, and running ConvertInput on it. Every
    // block size must then give the same bytes. At size 1 each line is its own block, which puts a
    // block boundary after every line break, whether LF or CR LF.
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

// Through a pipe or from a file, in blocks of any size: the same bytes as
// the input held whole.
TEST(KanjiFlow, PipesAndFilesGiveWhatTheWholeInputGives) {
    // The reference is the same input converted in memory at the default block size. Every mix of
    // pipe or file with block sizes 1, 7, 100 and 65536 must match it byte for byte. The lyrics
    // text has 40 lines; 14 of them (i = 0, 3, …, 39) are the line with spaces and the emoji.
    ASSERT_TRUE(moxelu::kanji::OpenAnalyser());
    std::string lyrics;
    for (int i = 0; i < 40; ++i) lyrics += i % 3 ? "今日は東京へ行きました\n" : "  空と海 😀 きゃ\n";
    const struct {
        const char* name;
        std::string text;
    } texts[] = {
        {"lines", lyrics},
        {"CR LF", "  空と海\r\n  かな\r\n\r\n東京 \r\n"},
        {"mixed line breaks, no break at the end", "  空\n  かな\r\n うみ\n\r\n海 "},
        {"byte order mark", "\xEF\xBB\xBF空\n海\n"},
        {"empty", ""},
    };
    for (const Encoding encoding : {Encoding::Utf8, Encoding::Gbk}) {
        for (const Mode mode : {Mode::Romaji, Mode::Homophones, Mode::Furigana}) {
            for (const auto& t : texts) {
                // Under GBK, texts holding the emoji are skipped, and so is any text whose encoded
                // form begins with kByteOrderMark.
                if (encoding == Encoding::Gbk && t.text.find("😀") != std::string::npos) continue;
                std::string input = encoding == Encoding::Gbk ? gbk(t.text) : t.text;
                if (encoding == Encoding::Gbk && input.starts_with(kByteOrderMark)) continue;
                const auto whole = run(input, options(mode, encoding));
                ASSERT_TRUE(whole) << t.name << ": " << whole.error();
                for (const From from : {From::Pipe, From::File}) {
                    for (const size_t blockSize : {1, 7, 100, 1 << 16}) {
                        // The empty text is included, so an input with no blocks at all must give
                        // what the in-memory run gives.
                        const auto got = runFrom(from, input, options(mode, encoding), blockSize);
                        ASSERT_TRUE(got) << t.name << ": " << got.error();
                        EXPECT_EQ(*got, *whole) << t.name << (from == From::Pipe ? ", pipe" : ", file")
                                                << (encoding == Encoding::Gbk ? ", gbk" : ", utf-8") << ", block size "
                                                << blockSize << "\n got " << hex(*got) << "\n expected " << hex(*whole);
                    }
                }
            }
        }
    }
}

// A fault in a pipe is found as the blocks come: the blocks before the one
// that holds it go out, then the error; from a file, nothing goes out. A
// zero byte anywhere is the fault named, as the plain conversion names it.
TEST(KanjiFlow, FaultsInAPipeKeepTheOutputBeforeThem) {
    // At block size 1 each line of good is one block. From a pipe, the furigana of both good lines
    // goes out before the error; from a file, nothing does. Offsets: good takes 8 bytes (3 + 1 + 3
    // + 1), "東" fills bytes 8 to 10, and the bad byte sits at 11. In the third case the zero byte
    // is at 8 + 3 + 1 + 1 + 4 + 4 = 21 and is the one named, even though invalid UTF-8 comes
    // first.
    ASSERT_TRUE(moxelu::kanji::OpenAnalyser());
    const std::string good = "空\n海\n";  // two blocks: each line is one
    const struct {
        const char* name;
        std::string input;
        Encoding encoding;
        std::string error;
    } cases[] = {
        {"invalid UTF-8", good + "東\xE4\n", Encoding::Utf8, "invalid UTF-8 at byte offset 11: truncated sequence"},
        {"zero byte", good + std::string("東\0\n", 5), Encoding::Utf8, "zero byte at byte offset 11; a text never holds one"},
        {"zero byte after invalid UTF-8", good + "東\xE4\n海\n海\n" + std::string("\0", 1), Encoding::Utf8,
         "zero byte at byte offset 21; a text never holds one"},
        {"zero byte on the line after invalid UTF-8, read ahead", good + "東\xE4\n" + std::string("海\0\n", 5),
         Encoding::Utf8, "zero byte at byte offset 16; a text never holds one"},
        {"gbk code that is no character", gbk(good) + "\xA4\x01\n", Encoding::Gbk,
         "no code page 936 character at byte offset 6"},
        {"gbk cut short", gbk(good) + "\xA4", Encoding::Gbk,
         "code page 936 text cut short inside a character at byte offset 6"},
    };
    for (const auto& c : cases) {
        // The two good lines in furigana, encoded like the input, since the sink receives output
        // in the chosen encoding.
        const std::string before = c.encoding == Encoding::Gbk ? gbk("空(そら)\n海(うみ)\n") : "空(そら)\n海(うみ)\n";
        const auto piped = runFrom(From::Pipe, c.input, options(Mode::Furigana, c.encoding), 1);
        ASSERT_FALSE(piped) << c.name;
        EXPECT_EQ(piped.error(), c.error + "\noutput before it: " + before) << c.name;
        const auto fromFile = runFrom(From::File, c.input, options(Mode::Furigana, c.encoding), 1);
        ASSERT_FALSE(fromFile) << c.name;
        // From a file, the error is followed by an empty "output before it".
        EXPECT_EQ(fromFile.error(), c.error + "\noutput before it: ") << c.name;
    }
}

}  // namespace
