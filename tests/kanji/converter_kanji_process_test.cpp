// moxelu-convert reading kanji as users run it: the example of its help,
// a missing dictionary, and lines of any length and content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "hex.h"
#include "run_process.h"

namespace {

const std::string kConverter = MOXELU_CONVERT_PATH;

TEST(ConverterReadingKanji, Runs) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string out, err;  // err: contained in standard error; empty: standard error stays empty
    } cases[] = {
        {"romaji", {"romaji", "--read-kanji"}, "今日は東京へ行きました\n", 0, "kyo u wa to u kyo u e i ki ma shi ta\n", ""},
        {"furigana", {"furigana"}, "東京へ行きました", 0, "東京(とうきょう)へ行(い)きました", ""},
        {"furigana with --read-kanji as well", {"furigana", "--read-kanji"}, "空", 0, "空(そら)", ""},
        {"emoji, joiners and lone combining marks", {"furigana"}, "\u0301👨\u200D👩\u200D👧空\u200D\u0308", 0,
         "\u0301👨\u200D👩\u200D👧空(そら)\u200D\u0308", ""},
        {"strip does not read kanji", {"strip", "--read-kanji"}, "", 2, "", "--read-kanji goes with romaji, homophones or furigana"},
        {"a word list needs reading", {"romaji", "--dictionary", "x.tsv"}, "", 2, "", "--dictionary goes with --read-kanji or furigana"},
        {"invalid UTF-8", {"furigana"}, "空\xC0\xAF", 1, "", "moxelu-convert: invalid UTF-8 at byte offset 3: overlong encoding\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv{kConverter};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const ProcessResult got = RunProcess(argv, c.input);
        EXPECT_EQ(got.status, c.status) << c.name;
        EXPECT_EQ(got.out, c.out) << c.name << ": " << hex(got.out) << " expected " << hex(c.out);
        if (c.err.empty())
            EXPECT_EQ(got.err, "") << c.name;
        else
            EXPECT_NE(got.err.find(c.err), std::string::npos) << c.name << ": " << got.err;
    }
}

// A dictionary folder named by MOXELU_MECAB_DICDIR that is missing or
// holds no dictionary is the fault named, with the variable and its value;
// the package is not.
TEST(ConverterReadingKanji, MissingDictionaryFolderIsNamed) {
    const std::string empty = testing::TempDir() + "/no-dictionary";
    std::filesystem::create_directories(empty);
    for (const std::string dir : {empty, std::string("/nonexistent/dic")}) {
        for (const std::string mode : {"furigana", "romaji"}) {
            const ProcessResult got = RunProcess(
                {"/usr/bin/env", "MOXELU_MECAB_DICDIR=" + dir, kConverter, mode, "--read-kanji"}, "東京\n");
            EXPECT_EQ(got.status, 1) << dir;
            EXPECT_EQ(got.out, "") << dir;
            EXPECT_TRUE(got.err.starts_with("moxelu-convert: MOXELU_MECAB_DICDIR=" + dir + ": ")) << got.err;
            EXPECT_EQ(got.err.find("package"), std::string::npos) << got.err;
        }
    }
}

// A line of ten megabytes, kanji and kana without a break, is read whole.
TEST(ConverterReadingKanji, LongLineIsRead) {
    std::string line;
    while (line.size() < (size_t{10} << 20)) line += "東京へ行きました";
    const ProcessResult got = RunProcess({kConverter, "romaji", "--read-kanji"}, line + "\n");
    ASSERT_EQ(got.status, 0) << got.err;
    EXPECT_TRUE(got.out.starts_with("to u kyo u e i ki ma shi ta to u kyo u")) << got.out.substr(0, 80);
    EXPECT_TRUE(got.out.ends_with("i ki ma shi ta\n")) << got.out.substr(got.out.size() - 80);
}

// Lyric lines, over and over, to some hundreds of kilobytes: many blocks.
std::string manyLines(size_t bytes) {
    const char* lines[] = {"今日は東京へ行きました\n", "  空と海 😀 きゃ\n", "運命(さだめ)の人に会いたい\n",
                           "Hello 世界\r\n", "\n"};
    std::string text;
    for (size_t i = 0; text.size() < bytes; ++i) text += lines[i % std::size(lines)];
    return text;
}

std::string writeFile(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
}

// Through a pipe, converted block by block as it comes: the same bytes as
// the file, which is checked whole before it is converted.
TEST(ConverterReadingKanji, PipeGivesWhatTheFileGives) {
    const std::string text = manyLines(size_t{600} << 10);
    const std::string file = writeFile("many-lines.txt", text);
    for (const std::string mode : {"romaji", "furigana"}) {
        const ProcessResult fromFile = RunProcess({kConverter, mode, "--read-kanji", file}, "");
        const ProcessResult piped = RunProcess({kConverter, mode, "--read-kanji"}, text);
        ASSERT_EQ(fromFile.status, 0) << mode << ": " << fromFile.err;
        ASSERT_EQ(piped.status, 0) << mode << ": " << piped.err;
        EXPECT_GT(fromFile.out.size(), text.size() / 2) << mode;
        EXPECT_TRUE(piped.out == fromFile.out) << mode << ": the piped output differs from the file's, "
                                               << piped.out.size() << " bytes against " << fromFile.out.size();
    }
}

// A fault far into a pipe ends the run with the error, the output made before
// it kept: whole lines of what the good lines give. From a file, nothing.
TEST(ConverterReadingKanji, LateFaultInAPipeKeepsTheOutputBeforeIt) {
    const std::string good = manyLines(size_t{400} << 10);
    const std::string input = good + "空\xC0\xAF\n" + manyLines(1000);
    const std::string error = "moxelu-convert: invalid UTF-8 at byte offset " + std::to_string(good.size() + 3) +
                              ": overlong encoding\n";
    const ProcessResult whole = RunProcess({kConverter, "furigana"}, good);
    ASSERT_EQ(whole.status, 0) << whole.err;

    const ProcessResult piped = RunProcess({kConverter, "furigana"}, input);
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err, error);
    EXPECT_GT(piped.out.size(), whole.out.size() / 2);
    EXPECT_TRUE(whole.out.starts_with(piped.out) && piped.out.ends_with("\n"))
        << "the output before the fault is no run of whole lines of the good lines' output: "
        << piped.out.size() << " bytes of " << whole.out.size();

    const ProcessResult fromFile = RunProcess({kConverter, "furigana", writeFile("late-fault.txt", input)}, "");
    EXPECT_EQ(fromFile.status, 1);
    EXPECT_EQ(fromFile.err, error);
    EXPECT_EQ(fromFile.out, "");
}

}  // namespace
