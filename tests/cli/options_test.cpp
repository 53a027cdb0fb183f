/*
 * Checks the command-line parser that turns an argument list into Options or an error message.
 * Table-driven cases pin the mode, the encoding, the input file, the help and version flags, and
 * kanji reading, including options placed before, between or after the positional arguments. Every
 * failure is compared against the exact text the parser returns. A last test ties each Mode's
 * printed name to the word the parser accepts for it.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <vector>

using namespace moxelu::cli;

namespace {

// The list holds only the arguments after the program name, as the first case shows with the mode
// as its only element.
std::expected<Options, std::string> parse(std::vector<const char*> args) { return ParseOptions(args); }

struct ParseCase {
    const char* name;
    std::vector<const char*> args;
    Mode mode;
    Encoding encoding;
    std::string file;
};

// An empty file string means standard input, so a lone "-" and no file at all both expect "".
// Where --encoding is given twice, the later one overrides the earlier.
const ParseCase kParseCases[] = {
    {"mode alone reads standard input as UTF-8", {"romaji"}, Mode::Romaji, Encoding::Utf8, ""},
    {"encoding after the mode", {"homophones", "--encoding", "gbk"}, Mode::Homophones, Encoding::Gbk, ""},
    {"encoding before the mode", {"--encoding", "gbk", "strip", "in.txt"}, Mode::Strip, Encoding::Gbk, "in.txt"},
    {"encoding after the file", {"strip", "in.txt", "--encoding=gbk"}, Mode::Strip, Encoding::Gbk, "in.txt"},
    {"last encoding wins", {"romaji", "--encoding=gbk", "--encoding", "utf-8"}, Mode::Romaji, Encoding::Utf8, ""},
    {"dash is standard input", {"romaji", "-"}, Mode::Romaji, Encoding::Utf8, ""},
    {"after -- a dash name is a file", {"romaji", "--", "-x"}, Mode::Romaji, Encoding::Utf8, "-x"},
};

TEST(ParseOptions, ModeEncodingAndFileInAnyOrder) {
    for (const auto& c : kParseCases) {
        SCOPED_TRACE(c.name);
        const auto got = parse(c.args);
        // ASSERT ends the whole test at the first failing case, before got-> could touch an error
        // value; the parser's message is printed with it.
        ASSERT_TRUE(got) << got.error();
        EXPECT_EQ(got->mode, c.mode);
        EXPECT_EQ(got->encoding, c.encoding);
        EXPECT_EQ(got->file, c.file);
        // Ordinary arguments must never turn on help or version.
        EXPECT_FALSE(got->help || got->version);
    }
}

TEST(ParseOptions, HelpAndVersionNeedNoMode) {
    EXPECT_TRUE(parse({"--help"})->help);
    // -h after a mode still sets help, so giving a mode does not stop help from being asked for.
    EXPECT_TRUE(parse({"romaji", "-h"})->help);
    EXPECT_TRUE(parse({"--version"})->version);
}

struct ErrorCase {
    const char* name;
    std::vector<const char*> args;
    std::string error;
};

// The messages are compared word for word, so rewording any parser error means changing this table
// too. An empty --dictionary= value gets its own message, separate from a missing value.
const ErrorCase kErrorCases[] = {
    {"no arguments", {}, "no mode given"},
    {"unknown mode", {"kanji"}, "unknown mode 'kanji'"},
    {"unknown option", {"romaji", "--fast"}, "unknown option '--fast'"},
    {"unknown short option", {"-x", "romaji"}, "unknown option '-x'"},
    {"unknown encoding", {"romaji", "--encoding", "latin1"}, "unknown encoding 'latin1' (use utf-8 or gbk)"},
    {"encoding without a value", {"romaji", "--encoding"}, "--encoding needs a value (utf-8 or gbk)"},
    {"two files", {"romaji", "a", "b"}, "too many arguments: 'b'"},
    {"reading kanji for strip", {"strip", "--read-kanji"}, "--read-kanji goes with romaji, homophones or furigana"},
    {"word list without reading kanji", {"romaji", "--dictionary", "w.tsv"}, "--dictionary goes with --read-kanji or furigana"},
    {"word list without a value", {"furigana", "--dictionary"}, "--dictionary needs a value (a file)"},
    {"word list with an empty name", {"furigana", "--dictionary="}, "--dictionary needs a file name"},
};

struct KanjiCase {
    const char* name;
    std::vector<const char*> args;
    Mode mode;
    // readKanji is the flag as typed; readsKanji is what ReadsKanji derives from the whole
    // Options.
    bool readKanji, readsKanji;
    std::string dictionary, file;
};

TEST(ParseOptions, ReadingKanji) {
    // For example, furigana with no flag gives readKanji false but ReadsKanji true, while plain
    // romaji gives false for both. A --dictionary=value with a space is kept whole.
    const KanjiCase cases[] = {
        {"furigana reads kanji", {"furigana", "in.txt"}, Mode::Furigana, false, true, "", "in.txt"},
        {"romaji with --read-kanji", {"--read-kanji", "romaji"}, Mode::Romaji, true, true, "", ""},
        {"romaji without", {"romaji"}, Mode::Romaji, false, false, "", ""},
        {"word list after the file", {"homophones", "in.txt", "--read-kanji", "--dictionary", "w.tsv"},
         Mode::Homophones, true, true, "w.tsv", "in.txt"},
        {"word list with =", {"--dictionary=my words.tsv", "furigana"}, Mode::Furigana, false, true, "my words.tsv", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = parse(c.args);
        ASSERT_TRUE(got) << got.error();
        EXPECT_EQ(got->mode, c.mode);
        EXPECT_EQ(got->readKanji, c.readKanji);
        EXPECT_EQ(ReadsKanji(*got), c.readsKanji);
        EXPECT_EQ(got->dictionary, c.dictionary);
        EXPECT_EQ(got->file, c.file);
    }
}

// Failing tests name the modes with it, so it had better say the name the
// command line takes for each.
TEST(ModeName, IsTheNameTheCommandLineTakes) {
    const struct {
        Mode mode;
        std::string_view name;
    } cases[] = {{Mode::Romaji, "romaji"}, {Mode::Homophones, "homophones"}, {Mode::Strip, "strip"},
                 {Mode::Furigana, "furigana"}};
    for (const auto& [mode, name] : cases) {
        EXPECT_EQ(ModeName(mode), name);
        // Builds a std::string because a string_view need not end in a null byte, and parse takes
        // C strings; arg outlives the call.
        const std::string arg(name);
        const auto got = parse({arg.c_str()});
        ASSERT_TRUE(got) << got.error();
        EXPECT_EQ(got->mode, mode) << name;
    }
}

TEST(ParseOptions, SaysWhatIsWrong) {
    for (const auto& c : kErrorCases) {
        SCOPED_TRACE(c.name);
        const auto got = parse(c.args);
        // error() may be read only after the parse is known to have failed.
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error(), c.error);
    }
}

}  // namespace
