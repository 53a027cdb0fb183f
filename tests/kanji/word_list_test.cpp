// Word lists: the user's dictionary and the built-in corrections share a format.
#include <gtest/gtest.h>

#include <fstream>

#include "word_list.h"

namespace {

using moxelu::kanji::ParseWordList;

// Checks that blank lines and '#' lines are skipped and that an entry ends at either \r\n or \n.
TEST(WordList, ReadsEntriesAndSkipsBlankLinesAndComments) {
    const auto list = ParseWordList("\xEF\xBB\xBF# mine\n\n運命\tさだめ\r\n本気\tマジ\n運命\tうんめい", "mine.tsv");
    ASSERT_TRUE(list) << list.error();
    EXPECT_EQ(list->readings.size(), 2u);
    // The same word appears twice, and the last line's reading replaces the first.
    EXPECT_EQ(list->readings.at("運命"), "うんめい") << "a later line wins";
    EXPECT_EQ(list->readings.at("本気"), "マジ");
    // Both words are two three-byte UTF-8 characters, so 6 counts bytes, not characters.
    EXPECT_EQ(list->longestWord, 6u);
}

// Each malformed text must fail with an error that names the file and the 1-based line, whatever
// comes before it.
TEST(WordList, MalformedLineNamesFileAndLine) {
    const struct {
        const char* name;
        std::string text, error;
    } cases[] = {
        {"no tab", "# ok\n運命 さだめ\n", "mine.tsv:2: expected a word, a tab and its reading"},
        {"no word", "\tさだめ", "mine.tsv:1: no word before the tab"},
        {"no reading", "運命\t\n", "mine.tsv:1: no reading after the tab"},
        {"not a condition", "\n\n運命\tさだめ\tx",
         "mine.tsv:3: 'x' is no condition (previous|next|previous2|next2 is|base|pos [not] A|B)"},
        {"no such side", "空\tそら\tsideways is を",
         "mine.tsv:1: 'sideways is を' is no condition (previous|next|previous2|next2 is|base|pos [not] A|B)"},
        {"no such kind", "空\tそら\tnext maybe を",
         "mine.tsv:1: 'next maybe を' is no condition (previous|next|previous2|next2 is|base|pos [not] A|B)"},
        {"an empty value", "空\tそら\tnext is を|",
         "mine.tsv:1: 'next is を|' is no condition (previous|next|previous2|next2 is|base|pos [not] A|B)"},
        {"a rule's reading not kana", "空\tsora\tnext is を", "mine.tsv:1: the reading holds something other than kana"},
        {"nothing forbidden", "空\t✕\tnext is を", "mine.tsv:1: no part of speech after ✕"},
        {"reading not kana", "運命\tsadame", "mine.tsv:1: the reading holds something other than kana"},
        {"not UTF-8", "運\xFF\tさだめ", "mine.tsv:1: not UTF-8"},
    };
    // ASSERT stops at the first case that parses, since error() is then not available.
    for (const auto& c : cases) {
        const auto list = ParseWordList(c.text, "mine.tsv");
        ASSERT_FALSE(list) << c.name;
        EXPECT_EQ(list.error(), c.error) << c.name;
    }
}

// The built-in rules must parse and hold more than 20 rules, at least one of them for any kanji.
TEST(WordList, BuiltInRulesAreWellFormed) {
    const auto list = ParseWordList(moxelu::kanji::RulesText(), "rules.tsv");
    ASSERT_TRUE(list) << list.error();
    EXPECT_GT(list->rules.size(), 20u);
    EXPECT_FALSE(list->rulesForAnyKanji.empty());
}

// A rule line keeps its parts: the word, the reading or the part of speech
// it forbids, and each condition with its side, kind, negation and values.
TEST(WordList, RuleLinesBecomeRules) {
    // Columns are the word, then its reading or ✕ with the part of speech it forbids, then one
    // condition per tab; "*" as the word makes a rule for any kanji.
    const auto list = ParseWordList("何\tなん\tnext is だ|で\tprevious2 pos not 名詞,数\n*\t✕名詞,固有名詞\tnext base する\n",
                                    "mine.tsv");
    ASSERT_TRUE(list) << list.error();
    ASSERT_EQ(list->rules.size(), 2u);
    const moxelu::kanji::Rule& nan = list->rules[0];
    EXPECT_EQ(nan.word, "何");
    EXPECT_EQ(nan.reading, "なん");
    ASSERT_EQ(nan.conditions.size(), 2u);
    // "next" gives offset 1, and "previous2" gives -2 below.
    EXPECT_EQ(nan.conditions[0].offset, 1);
    // Values split on '|', in the order written.
    EXPECT_EQ(nan.conditions[0].values, (std::vector<std::string>{"だ", "で"}));
    EXPECT_FALSE(nan.conditions[0].negated);
    EXPECT_EQ(nan.conditions[1].offset, -2);
    EXPECT_EQ(nan.conditions[1].kind, moxelu::kanji::Condition::Kind::PartOfSpeech);
    EXPECT_TRUE(nan.conditions[1].negated);
    EXPECT_EQ(list->rules[1].forbidden, "名詞,固有名詞");
    EXPECT_EQ(list->rules[1].conditions[0].kind, moxelu::kanji::Condition::Kind::Base);
    // rulesByWord and rulesForAnyKanji hold indexes into rules, not copies.
    EXPECT_EQ(list->rulesByWord.at("何"), std::vector<size_t>{0});
    EXPECT_EQ(list->rulesForAnyKanji, std::vector<size_t>{1});
    // Rule lines add no plain readings.
    EXPECT_TRUE(list->readings.empty());
}

TEST(WordList, BuiltInCorrectionsAreWellFormed) {
    const auto list = ParseWordList(moxelu::kanji::CorrectionsText(), "corrections.tsv");
    ASSERT_TRUE(list) << list.error();
    EXPECT_GT(list->readings.size(), 20u);
}

// A listed word in its dictionary form gives the kanji's reading for its
// other forms, and what may follow them; words that do not inflect give none.
TEST(WordList, VerbsAndAdjectivesGiveTheirStems) {
    // Three words end in an inflecting kana, and three do not.
    const auto list = ParseWordList("彷徨う\tさまよう\n信じる\tしんじる\n切ない\tせつない\n宝物\tたからもの\n"
                                    "微笑み\tほほえみ\nお祭り\tおまつり\n", "mine.tsv");
    ASSERT_TRUE(list) << list.error();
    struct Case {
        std::string kanji, reading, after;
        bool begins;
    };
    // For 彷徨う the stem is 彷徨 read さまよ, and begins() needs a following ending: "わない" and "えば" pass,
    // while "する" and "" do not. For 信じる the text must go on past じ, so "じない" passes but "じ" and
    // "ない" fail.
    for (const Case& c : std::vector<Case>{{"彷徨", "さまよ", "わない", true},
                                            {"彷徨", "さまよ", "えば", true},
                                            {"彷徨", "さまよ", "する", false},
                                            {"彷徨", "さまよ", "", false},
                                            {"信", "しん", "じない", true},
                                            {"信", "しん", "じ", false},
                                            {"信", "しん", "ない", false},
                                            {"切", "せつ", "なくて", true},
                                            {"切", "せつ", "なの", false}}) {
        const auto found = list->stems.find(c.kanji);
        ASSERT_NE(found, list->stems.end()) << c.kanji;
        ASSERT_EQ(found->second.size(), 1u) << c.kanji;
        EXPECT_EQ(found->second[0].reading, c.reading) << c.kanji;
        EXPECT_EQ(found->second[0].begins(c.after), c.begins) << c.kanji << c.after;
    }
    // Only 彷徨, 信 and 切 get stems.
    EXPECT_EQ(list->stems.size(), 3u) << "宝物, 微笑み and お祭り do not inflect";

    // The second line's ほうこうう loses its final う like the first, leaving ほうこう as the single stem.
    const auto again = ParseWordList("彷徨う\tさまよう\n彷徨う\tほうこうう\n", "mine.tsv");
    ASSERT_TRUE(again) << again.error();
    ASSERT_EQ(again->stems.at("彷徨").size(), 1u);
    EXPECT_EQ(again->stems.at("彷徨")[0].reading, "ほうこう") << "a word listed again replaces its reading";
}

TEST(WordList, FileThatCannotBeOpenedIsNamed) {
    // LoadWordList reports the path and the system's message when the file cannot be opened.
    const auto list = moxelu::kanji::LoadWordList("/nonexistent/words.tsv");
    ASSERT_FALSE(list);
    EXPECT_EQ(list.error(), "cannot open /nonexistent/words.tsv: No such file or directory");
}

}  // namespace
