// Word lists: the user's dictionary and the built-in corrections share a format.
#include <gtest/gtest.h>

#include <fstream>

#include "word_list.h"

namespace {

using moxelu::kanji::ParseWordList;

TEST(WordList, ReadsEntriesAndSkipsBlankLinesAndComments) {
    const auto list = ParseWordList("\xEF\xBB\xBF# mine\n\n運命\tさだめ\r\n本気\tマジ\n運命\tうんめい", "mine.tsv");
    ASSERT_TRUE(list) << list.error();
    EXPECT_EQ(list->readings.size(), 2u);
    EXPECT_EQ(list->readings.at("運命"), "うんめい") << "a later line wins";
    EXPECT_EQ(list->readings.at("本気"), "マジ");
    EXPECT_EQ(list->longestWord, 6u);
}

TEST(WordList, MalformedLineNamesFileAndLine) {
    const struct {
        const char* name;
        std::string text, error;
    } cases[] = {
        {"no tab", "# ok\n運命 さだめ\n", "mine.tsv:2: expected a word, a tab and its reading"},
        {"no word", "\tさだめ", "mine.tsv:1: no word before the tab"},
        {"no reading", "運命\t\n", "mine.tsv:1: no reading after the tab"},
        {"two tabs", "\n\n運命\tさだめ\tx", "mine.tsv:3: more than one tab"},
        {"reading not kana", "運命\tsadame", "mine.tsv:1: the reading holds something other than kana"},
        {"not UTF-8", "運\xFF\tさだめ", "mine.tsv:1: not UTF-8"},
    };
    for (const auto& c : cases) {
        const auto list = ParseWordList(c.text, "mine.tsv");
        ASSERT_FALSE(list) << c.name;
        EXPECT_EQ(list.error(), c.error) << c.name;
    }
}

TEST(WordList, BuiltInCorrectionsAreWellFormed) {
    const auto list = ParseWordList(moxelu::kanji::CorrectionsText(), "corrections.tsv");
    ASSERT_TRUE(list) << list.error();
    EXPECT_GT(list->readings.size(), 100u);
}

TEST(WordList, FileThatCannotBeOpenedIsNamed) {
    const auto list = moxelu::kanji::LoadWordList("/nonexistent/words.tsv");
    ASSERT_FALSE(list);
    EXPECT_EQ(list.error(), "cannot open /nonexistent/words.tsv: No such file or directory");
}

}  // namespace
