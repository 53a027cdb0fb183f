// The reading step over the analyser: readings, particles, corrections,
// given readings, the user's word list and furigana.
#include <gtest/gtest.h>

#include "hex.h"
#include "reader.h"

namespace {

using moxelu::kanji::AddFurigana;
using moxelu::kanji::ReadKanji;
using moxelu::kanji::ReadSettings;
using moxelu::kanji::WordList;

// The analyser is opened once for the whole suite. If it cannot open, every test stops with the
// message naming the IPA dictionary.
class Reading : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(moxelu::kanji::OpenAnalyser()) << "the IPA dictionary is missing"; }
};

struct Case {
    const char* name;
    std::string text, expected;
};

// Runs ReadKanji, or AddFurigana when furigana is set, with the same settings for every case. Each
// mismatch is reported with both strings and their hex bytes.
void expectAll(const std::vector<Case>& cases, const ReadSettings& settings, bool furigana = false) {
    for (const Case& c : cases) {
        const std::string got = furigana ? AddFurigana(c.text, settings) : ReadKanji(c.text, settings);
        EXPECT_EQ(got, c.expected) << c.name << ": " << c.text << "\n  got " << got << " " << hex(got)
                                   << "\n  expected " << hex(c.expected);
    }
}

// Only words with kanji change. Everything else, including invalid UTF-8 and zero bytes, is copied
// byte for byte. The zero-byte case gives explicit lengths so the \0 survives: 3 + 1 + 3 = 7 bytes
// in, and 6 + 1 + 6 = 13 bytes out.
TEST_F(Reading, WordsWithKanjiBecomeTheirReadingAndAllElseStays) {
    expectAll({
        {"sentence", "今日は東京へ行きました", "きょうはとうきょうへいきました"},
        {"long vowels as the dictionary spells them", "東京", "とうきょう"},
        {"okurigana stay as written", "取り扱い", "とりあつかい"},
        {"katakana stays katakana", "ゴミ箱とテレビ", "ゴミばことテレビ"},
        {"kana alone", "ちょっと、カタカナ", "ちょっと、カタカナ"},
        {"no Japanese at all", "Hello, world! 123", "Hello, world! 123"},
        {"Chinese punctuation, spaces and line breaks", "空、\n  海。\r\n\t山", "そら、\n  うみ。\r\n\tやま"},
        {"emoji with a zero-width joiner", "👩\u200D💻と猫", "👩\u200D💻とねこ"},
        {"a lone combining mark", "\u0301猫\u0301", "\u0301ねこ\u0301"},
        {"bytes that are no UTF-8 pass through", "猫\xFF犬\xE3\x81", "ねこ\xFFいぬ\xE3\x81"},
        {"a zero byte passes through", std::string("猫\0犬", 7), std::string("ねこ\0いぬ", 13)},
        {"々 repeats the kanji before it", "山々", "やまやま"},
        {"empty", "", ""},
    }, {});
}

// The second field of ReadSettings turns particles は, へ and を into わ, え and お. That happens only
// after a word, a given reading, a bracket or letters, never at a line start, after punctuation or
// a space, or inside a run of laughter.
TEST_F(Reading, ParticlesAsSaidOnlyWhenAsked) {
    const std::vector<Case> said = {
        {"は へ を after words", "私は東京へ本を", "わたしわとうきょうえほんお"},
        {"greetings", "こんにちは、こんばんは", "こんにちわ、こんばんわ"},
        {"は inside a word stays", "母は花を", "ははわはなお"},
        {"katakana ハ is no particle", "ハハハ", "ハハハ"},
        {"laughter is no particle", "はははは、へへへへ", "はははは、へへへへ"},
        {"nor a run after a word", "あははは", "あははは"},
        {"a particle before laughter", "僕はははっと", "ぼくわははっと"},
        {"nor the start of a line", "は\nへ", "は\nへ"},
        {"nor after punctuation or a space", "君、は 空を", "きみ、は そらお"},
        {"after a given reading, a bracket or letters", "僕(ぼく)は「夢」を\nｌｏｖｅは", "ぼくわ「ゆめ」お\nｌｏｖｅわ"},
    };
    expectAll(said, {nullptr, true});
    // With default settings the same text keeps は, へ and を as written.
    expectAll({{"as written", "私は東京へ本を", "わたしはとうきょうへほんを"},
               {"greeting as written", "こんにちは", "こんにちは"}},
              {});
}

// 君 reads くん only after a name. After a noun, an emoji, a particle or at the start of the text it
// reads きみ.
TEST_F(Reading, KimiIsKunOnlyAfterAName) {
    expectAll({
        {"after a name", "田中君と太郎君", "たなかくんとたろうくん"},
        {"after a noun", "一日中君を", "いちにちじゅうきみを"},
        {"after an emoji", "😀君の", "😀きみの"},
        {"at the start", "君の声", "きみのこえ"},
        {"after a particle", "僕と君", "ぼくときみ"},
    }, {});
}

// Digits are read only right before a counter; elsewhere they are text.
TEST_F(Reading, DigitsBeforeACounterAndNowhereElse) {
    // Digits are read only when a counter follows: 6本 gives ろっぽん, 1999 alone stays 1999. Commas
    // must group by three, so 1,00円 keeps its digits. 3つ reads, but 11つ does not, because つ counts
    // only to nine.
    expectAll({
        {"ASCII", "6本と8分", "ろっぽんとはっぷん"},
        {"a date", "12月25日に", "じゅうにがつにじゅうごにちに"},
        {"the first of a month", "4月1日", "しがつついたち"},
        {"full-width", "１９９９年", "せんきゅうひゃくきゅうじゅうきゅうねん"},
        {"commas", "1,000円と3,500円", "せんえんとさんぜんごひゃくえん"},
        {"with a large unit", "3万人", "さんまんにん"},
        {"a counter that the analyser joins to a particle", "二十分の", "にじゅっぷんの"},
        {"ordinals, one word to the analyser or two", "2番目と3回目と2度目", "にばんめとさんかいめとにどめ"},
        {"counters with more after them", "7時半に3周年、二人組", "しちじはんにさんしゅうねん、ふたりぐみ"},
        {"a verb is no counter", "何言ってるの、何着ていこう", "なにいってるの、なにきていこう"},
        {"nor a word read otherwise", "二通りの道と二通の手紙", "ふたとおりのみちとにつうのてがみ"},
        {"a fraction is no minutes", "二分の一と三十一分の", "にぶんのいちとさんじゅういっぷんの"},
        {"つ counts only to nine", "3つの願い、11つ", "みっつのねがい、11つ"},
        {"full-width marks glue too", "１．５倍", "１．５ばい"},
        {"a comma after the number", "100万、100万,", "ひゃくまん、ひゃくまん,"},
        {"lyric timestamps", "[02:10.50]空", "[02:10.50]そら"},
        {"in a name", "mp3と第1話とNo.1", "mp3とだいいちわとNo.1"},
        {"alone", "1999 2024年", "1999 にせんにじゅうよねん"},
        {"commas out of place", "1,00円", "1,00えん"},
        {"何 only before a counter", "何本も何が", "なんぼんもなにが"},
        {"words that hold a number", "一緒に一番", "いっしょにいちばん"},
        {"七夕", "七夕の夜", "たなばたのよる"},
    }, {});
}

// Kanji numbers take the same sound changes before counters. A number inside a longer one is read
// with it: 十一人 is じゅういちにん, not 十 plus ひとり.
TEST_F(Reading, NumbersBeforeCountersAndNativeCounts) {
    expectAll({
        {"三百", "三百円", "さんびゃくえん"},
        {"六百", "六百年", "ろっぴゃくねん"},
        {"八百", "八百人", "はっぴゃくにん"},
        {"三千", "三千回", "さんぜんかい"},
        {"一本", "一本の木", "いっぽんのき"},
        {"三本", "三本の花", "さんぼんのはな"},
        {"一回", "もう一回", "もういっかい"},
        {"六回 八回 十回", "六回、八回、十回", "ろっかい、はっかい、じゅっかい"},
        {"っ before k s t p", "一個一冊一杯一匹一分一歩一頭一着一通", "いっこいっさついっぱいいっぴきいっぷんいっぽいっとういっちゃくいっつう"},
        {"一人 二人", "一人で二人を", "ひとりでふたりを"},
        {"a number inside a longer one is read with it", "十一人", "じゅういちにん"},
        {"一つ to 九つ", "一つ二つ三つ九つ", "ひとつふたつみっつここのつ"},
        {"a word the dictionary cuts", "微笑みを", "ほほえみを"},
    }, {});
}

// Each built-in correction read in a sentence: an entry whose words the
// analyser cuts another way would never apply.
TEST_F(Reading, EveryBuiltInCorrectionApplies) {
    // Each built-in correction is placed between その and が. The result must hold the correction's
    // reading in the same place, which shows that the analyser cuts the word as the entry expects.
    for (const auto& [word, reading] : moxelu::kanji::BuiltInCorrections().readings) {
        const std::string got = ReadKanji("その" + word + "が", {});
        EXPECT_EQ(got, "その" + reading + "が") << word;
    }
}

// Each kind of condition of a rule in a user's word list, first with a
// line where it holds, then with one where it does not and the analysis
// stands.
TEST_F(Reading, RulesHoldByTheirNeighbours) {
    // A rule line gives a word, its reading and conditions, all separated by tabs, and every
    // condition must hold. Among lines for the same word, the first that holds wins. Each case
    // pairs a line where the rule applies with one where the analysis stands.
    struct Case {
        const char* name;
        std::string rules, holds, read, fails, readOtherwise;
    };
    const std::vector<Case> cases = {
        {"next is", "空\tくう\tnext is を", "空を", "くうを", "空が", "そらが"},
        {"start", "空\tくう\tprevious is start", "空が", "くうが", "この空", "このそら"},
        {"end", "空\tくう\tnext is end", "この空", "このくう", "空が", "そらが"},
        {"dictionary form two words on", "空\tくう\tnext2 base 見る", "空を見た", "くうをみた", "空を飛ぶ", "そらをとぶ"},
        {"part of speech", "空\tくう\tprevious pos 形容詞", "青い空", "あおいくう", "この空", "このそら"},
        {"not", "空\tくう\tnext is not を|が", "空の", "くうの", "空を", "そらを"},
        {"every condition", "空\tくう\tprevious is この\tnext is が", "この空が", "このくうが", "この空を", "このそらを"},
        {"first rule that holds", "空\tくう\tnext is を\n空\tから\tnext is を|が", "空を", "くうを", "空が", "からが"},
        {"a rule for the dictionary form reads the inflected one", "歩く\tあゆく\tnext is て", "歩いて", "あゆいて",
         "歩いた", "あるいた"},
        {"a part of speech forbidden", "*\t✕名詞,固有名詞,人名\tnext is が", "毛が", "けが", "毛さん", "もうさん"},
        {"the user's rule over a built-in one", "方\tほう\tprevious is あの", "あの方", "あのほう", "この方", "このほう"},
    };
    for (const Case& c : cases) {
        const auto list = moxelu::kanji::ParseWordList(c.rules, "mine.tsv");
        ASSERT_TRUE(list) << c.name << ": " << list.error();
        // The list is passed by address, and it outlives the call. Particles are read as written.
        expectAll({{c.name, c.holds, c.read}, {c.name, c.fails, c.readOtherwise}}, {&*list, false});
    }
}

// The built-in rules for words that read two ways.
TEST_F(Reading, BuiltInRulesForWordsWithTwoReadings) {
    // The built-in rules choose between readings by neighbour: 何 before the copula or a counter is
    // なん, 金 is かね unless a name is marked, and 行った is おこなった after を.
    expectAll({
        {"何 before だ", "何だろう", "なんだろう"},
        {"何 before が", "何がしたい", "なにがしたい"},
        {"何 before a counter is a number", "何本", "なんぼん"},
        {"金 is money where no name is marked", "金がない", "かねがない"},
        {"a forbidden analysis after a space", "あ 露に", "あ つゆに"},
        {"何 before the copula in any form", "何なの、何でもいい", "なんなの、なんでもいい"},
        {"and a name where one is", "金さん", "きむさん"},
        {"方 after あの", "あの方", "あのかた"},
        {"中 through a place", "部屋中に", "へやじゅうに"},
        {"中 in an activity", "授業中に", "じゅぎょうちゅうに"},
        {"日本 and 身体", "日本の身体", "にほんのからだ"},
        {"行った, went", "君が行った", "きみがいった"},
        {"行った, held", "会議を行った", "かいぎをおこなった"},
        {"風 as a manner", "こんな風に", "こんなふうに"},
        {"a correction over a rule's word", "雨音", "あまおと"},
    }, {});
}

// Kana in matching parentheses right after a run of kanji replaces that run's reading, and the
// parentheses are dropped. Open, mismatched or empty parentheses, or any content other than kana,
// stay as text, and the kanji is read from the user's list as うんめい.
TEST_F(Reading, GivenReadingsWinAndStayAsWritten) {
    WordList user;
    user.add("運命", "うんめい");
    expectAll({
        {"ASCII parentheses", "運命(さだめ)を", "さだめを"},
        {"full-width parentheses, katakana", "本気（マジ）で", "マジで"},
        {"only the run of kanji before it", "青い地球(ほし)", "あおいほし"},
        {"anything but kana in parentheses is text", "東京(Tokyo)と東京（とうきょう1）", "とうきょう(Tokyo)ととうきょう（とうきょう1）"},
        {"parentheses not closed", "運命(さだめ", "うんめい(さだめ"},
        {"mismatched parentheses", "運命(さだめ）", "うんめい(さだめ）"},
        {"kana before the parentheses", "さだめ(うんめい)", "さだめ(うんめい)"},
        {"empty parentheses", "運命()", "うんめい()"},
    }, {&user, false});
}

// User entries win over the number rules, the built-in corrections and the dictionary. They also
// cover inflected forms: 想う listed as したう makes 想わない read したわない.
TEST_F(Reading, UserWordsWinOverCorrectionsAndDictionary) {
    auto parsed = moxelu::kanji::ParseWordList(
        "一人\tいちにん\n地球\tほし\n翔太\tしょうた\n夜中\tやちゅう\n想う\tしたう\n彷徨う\tほうこうう\n", "mine.tsv");
    ASSERT_TRUE(parsed) << parsed.error();
    const WordList user = *parsed;
    expectAll({
        {"over the rules for numbers", "一人で", "いちにんで"},
        {"over a built-in correction", "夜中に", "やちゅうに"},
        {"inflected, over the dictionary", "想わない", "したわない"},
        {"inflected, over a built-in correction", "彷徨えば", "ほうこうえば"},
        {"over the dictionary", "地球を", "ほしを"},
        {"over words the dictionary cuts in two", "翔太と", "しょうたと"},
        {"other words as before", "二人で", "ふたりで"},
    }, {&user, false});
}

// Each run of kanji gets one reading pair, placed before the kana that follows it, and
// neighbouring kanji words share one pair. Digits stay as written, with the reading placed after
// the counter.
TEST_F(Reading, FuriganaFollowsEachRunOfKanji) {
    expectAll({
        {"okurigana outside", "東京へ行きました", "東京(とうきょう)へ行(い)きました"},
        {"kana between kanji", "取り扱い", "取(と)り扱(あつか)い"},
        {"neighbouring words share one pair", "東京駅", "東京駅(とうきょうえき)"},
        {"a number with its counter", "三百本", "三百本(さんびゃっぽん)"},
        {"digits stay, the reading after the counter", "6本を12月25日に", "6本(ろっぽん)を12月(じゅうにがつ)25日(にじゅうごにち)に"},
        {"digits before a kana counter", "3つの願い", "3つ(みっつ)の願(ねが)い"},
        {"inflected forms of a listed word", "彷徨わない", "彷徨(さまよ)わない"},
        {"corrections", "一人で微笑み", "一人(ひとり)で微笑(ほほえ)み"},
        {"given readings stay as they stand", "運命(さだめ)を本気（マジ）で", "運命(さだめ)を本気（マジ）で"},
        {"particles as written", "私は", "私(わたし)は"},
        {"kana alone", "ひらがなカタカナ", "ひらがなカタカナ"},
        {"lines stay lines", "空\r\n海\n", "空(そら)\r\n海(うみ)\n"},
    }, {}, true);
}

}  // namespace
