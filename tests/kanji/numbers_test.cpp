// Numbers and counters read by rule, without the analyser: the number
// reader alone, then each class of sound change between a number and its
// counter, and the counter table's own consistency.
#include <gtest/gtest.h>

#include <set>

#include "counters.h"
#include "hex.h"
#include "numbers.h"

namespace {

using moxelu::kanji::Count;
using moxelu::kanji::CountersText;
using moxelu::kanji::FindCounter;
using moxelu::kanji::ReadNumber;

// Each number must give both its reading and its key. The key is the last nonzero part: a digit,
// or the round unit the number ends on. For example, 二十六 gives "6", 二十 gives "10", 三百 gives "100",
// 千万 gives "万", 1001 gives "1" and 110 gives "10". 何 and 〇 give themselves and "0".
TEST(Numbers, ReadByValueAndForm) {
    struct Case {
        std::string written, reading, key;
    };
    // Kanji digits with 〇 are read by position (二〇一九 is 2019). Commas must group by three, and
    // leading zeros drop (007 gives なな). Sixteen nines is the longest accepted; ten to the
    // sixteenth is rejected in MalformedNumbersAreNone.
    const std::vector<Case> cases = {
        {"二千十九", "にせんじゅうきゅう", "9"},
        {"二十六", "にじゅうろく", "6"},
        {"十", "じゅう", "10"},
        {"二十", "にじゅう", "10"},
        {"三百", "さんびゃく", "100"},
        {"六百", "ろっぴゃく", "100"},
        {"八百", "はっぴゃく", "100"},
        {"千", "せん", "1000"},
        {"一千", "いっせん", "1000"},
        {"三千", "さんぜん", "1000"},
        {"八千", "はっせん", "1000"},
        {"六千", "ろくせん", "1000"},
        {"何百", "なんびゃく", "100"},
        {"何千", "なんぜん", "1000"},
        {"何十", "なんじゅう", "10"},
        {"何", "なん", "何"},
        {"万", "まん", "万"},
        {"一万", "いちまん", "万"},
        {"十万", "じゅうまん", "万"},
        {"千万", "せんまん", "万"},
        {"一千万", "いっせんまん", "万"},
        {"一億", "いちおく", "億"},
        {"一兆", "いっちょう", "兆"},
        {"八兆", "はっちょう", "兆"},
        {"十兆", "じゅっちょう", "兆"},
        {"九千九百九十九兆九千九百九十九億九千九百九十九万九千九百九十九",
         "きゅうせんきゅうひゃくきゅうじゅうきゅうちょうきゅうせんきゅうひゃくきゅうじゅうきゅうおく"
         "きゅうせんきゅうひゃくきゅうじゅうきゅうまんきゅうせんきゅうひゃくきゅうじゅうきゅう", "9"},
        {"〇", "れい", "0"},
        {"二〇一九", "にせんじゅうきゅう", "9"},
        {"1999", "せんきゅうひゃくきゅうじゅうきゅう", "9"},
        {"１９９９", "せんきゅうひゃくきゅうじゅうきゅう", "9"},
        {"1,000", "せん", "1000"},
        {"12,345,678", "せんにひゃくさんじゅうよんまんごせんろっぴゃくななじゅうはち", "8"},
        {"10000000", "いっせんまん", "万"},
        {"100000000", "いちおく", "億"},
        {"1001", "せんいち", "1"},
        {"110", "ひゃくじゅう", "10"},
        {"0", "れい", "0"},
        {"007", "なな", "7"},
        {"3万", "さんまん", "万"},
        {"1億2000万", "いちおくにせんまん", "万"},
        {"2千", "にせん", "1000"},
        {"9999999999999999", "きゅうせんきゅうひゃくきゅうじゅうきゅうちょうきゅうせんきゅうひゃくきゅうじゅうきゅうおく"
                             "きゅうせんきゅうひゃくきゅうじゅうきゅうまんきゅうせんきゅうひゃくきゅうじゅうきゅう", "9"},
    };
    for (const Case& c : cases) {
        const auto read = ReadNumber(c.written);
        ASSERT_TRUE(read) << c.written;
        EXPECT_EQ(read->text(), c.reading) << c.written << "\n  got " << hex(read->text()) << "\n  expected "
                                           << hex(c.reading);
        EXPECT_EQ(read->key, c.key) << c.written;
    }
}

// value is an optional integer that holds only when the number is a whole quantity. Full-width
// digits, mixed units and commas all give it, as in 三万五千 giving 35000. 何百 has none.
TEST(Numbers, ValueIsKeptForWholeNumberChanges) {
    EXPECT_EQ(ReadNumber("二十")->value, 20u);
    EXPECT_EQ(ReadNumber("２０")->value, 20u);
    EXPECT_EQ(ReadNumber("三万五千")->value, 35000u);
    EXPECT_EQ(ReadNumber("1,000")->value, 1000u);
    EXPECT_FALSE(ReadNumber("何百")->value);
}

// Rejected forms include repeated or misordered units (十十, 百千, 万億), runs of kanji digits without
// 〇, comma groups not of three, kanji and ASCII digits mixed, seventeen digits, the empty string
// and a non-number.
TEST(Numbers, MalformedNumbersAreNone) {
    for (const std::string written : {"十十", "百千", "千千", "二三", "一二", "一二三四", "二三万", "三何", "何何", "十〇", "万万", "万億", "億万",
                                      "三百1", "1二", "1,00", "1000,000", ",100", "100,", "1,,000", "1,0000", "1万0", "一1",
                                      "10000000000000000", "一万兆", "", "本"})
        EXPECT_FALSE(ReadNumber(written)) << written << " read as " << ReadNumber(written)->text();
}

// before is the text ahead of the number, passed to Count as context; it is empty unless a case
// sets it.
struct Counted {
    std::string number, counter, reading, before = {};
};

// FindCounter returns a pointer, and an unknown counter or an unreadable number stops the whole
// list at that case through ASSERT. Count itself can decline a number, which is also fatal here.
void expectCounted(const std::vector<Counted>& cases) {
    for (const Counted& c : cases) {
        const auto number = ReadNumber(c.number);
        const auto* counter = FindCounter(c.counter);
        ASSERT_TRUE(number && counter) << c.number << c.counter;
        const auto counted = Count(*number, *counter, c.before);
        ASSERT_TRUE(counted) << c.number << c.counter << " not counted";
        const std::string got = counted->text();
        EXPECT_EQ(got, c.reading) << c.before << c.number << c.counter << "\n  got " << got << " " << hex(got)
                                  << "\n  expected " << hex(c.reading);
    }
}

// The counter's first sound changes by the number's key. 二十六 has key 6, so 本 becomes っぽん and gives
// にじゅうろっぽん. 三百 changes on both sides: さんびゃく plus っぽん gives さんびゃっぽん. 二十歳 is a whole-word exception,
// はたち, while 二十冊 follows the rule.
TEST(Counters, SoundChangeFollowsTheNumbersLastPart) {
    expectCounted({
        // h: p after 1 6 8 10 100, b after 3 何 千 万
        {"二十六", "本", "にじゅうろっぽん"},
        {"百一", "匹", "ひゃくいっぴき"},
        {"三", "本", "さんぼん"},
        {"三百", "本", "さんびゃっぽん"},
        {"何", "杯", "なんばい"},
        {"四", "本", "よんほん"},
        {"千", "本", "せんぼん"},
        {"二", "本", "にほん"},
        // p after 3 too; 分 after 4 as well
        {"三", "分", "さんぷん"},
        {"四", "分", "よんぷん"},
        {"四", "泊", "よんはく"},
        {"三", "歩", "さんぽ"},
        {"十", "分間", "じゅっぷんかん"},
        // k: っ; 階 and 軒 voiced after 3 and 何
        {"四十八", "回", "よんじゅうはっかい"},
        {"三", "回", "さんかい"},
        {"三", "階", "さんがい"},
        {"何", "軒", "なんげん"},
        {"十", "ヶ月", "じゅっかげつ"},
        // s, t: っ after 1 8 10, not after 6; 足 voiced after 3
        {"三十一", "歳", "さんじゅういっさい"},
        {"六", "冊", "ろくさつ"},
        {"八", "週間", "はっしゅうかん"},
        {"三", "足", "さんぞく"},
        {"二十", "歳", "はたち"},
        {"二十", "冊", "にじゅっさつ"},
    });
}

// Native and irregular forms hang on the whole number or on its last digit. 一人 is ひとり, but 十一人 is
// じゅういちにん, while 十四人 still takes よ from its 4. 百八つ keeps やっつ after ひゃく.
TEST(Counters, NativeAndIrregularCounts) {
    expectCounted({
        {"一", "人", "ひとり"},
        {"２", "人", "ふたり"},
        {"四", "人", "よにん"},
        {"十一", "人", "じゅういちにん"},
        {"十四", "人", "じゅうよにん"},
        {"八", "つ", "やっつ"},
        {"百八", "つ", "ひゃくやっつ"},
        {"一", "袋", "ひとふくろ"},
        {"二", "晩", "ふたばん"},
        {"三", "箱", "さんはこ"},
        {"四", "円", "よえん"},
        {"7", "年", "しちねん"},
        {"九", "時", "くじ"},
        {"四", "時間", "よじかん"},
        {"四", "月", "しがつ"},
        {"9", "月", "くがつ"},
        {"十二", "月", "じゅうにがつ"},
        {"四", "年生", "よねんせい"},
        {"七", "秒", "ななびょう"},
        {"300", "円", "さんびゃくえん"},
    });
}

// つ counts only keys one to nine: 百八 has key 8 and is taken, while 十 and 1千 are refused. 本 takes
// 1千.
TEST(Counters, CountOnlyTheNumbersTheyTake) {
    EXPECT_TRUE(Count(*ReadNumber("九"), *FindCounter("つ"), "").has_value());
    EXPECT_TRUE(Count(*ReadNumber("百八"), *FindCounter("つ"), "").has_value());
    EXPECT_FALSE(Count(*ReadNumber("十"), *FindCounter("つ"), "").has_value());
    EXPECT_FALSE(Count(*ReadNumber("1千"), *FindCounter("つ"), "").has_value());
    EXPECT_TRUE(Count(*ReadNumber("1千"), *FindCounter("本"), "").has_value());
}

// The fourth field is the text before the number. 一日 after 十二月 or 8月 becomes ついたち, and alone it is
// いちにち. 二十 alone gives はつか, while 二十四 uses the 4's form, にじゅうよっか.
TEST(Counters, DaysOfTheMonth) {
    expectCounted({
        {"一", "日", "ついたち", "十二月"},
        {"1", "日", "ついたち", "8月"},
        {"一", "日", "いちにち"},
        {"二", "日", "ふつか"},
        {"十", "日", "とおか"},
        {"十四", "日", "じゅうよっか"},
        {"二十", "日", "はつか"},
        {"二十四", "日", "にじゅうよっか"},
        {"十七", "日", "じゅうしちにち"},
        {"29", "日", "にじゅうくにち"},
        {"11", "日", "じゅういちにち"},
        {"三十一", "日", "さんじゅういちにち"},
        {"三", "日間", "みっかかん"},
        {"何", "日", "なんにち"},
    });
}

// The table as a linguist edits it: each counter's class has changes (or
// is "-"), and each class of changes belongs to a counter.
TEST(Counters, EveryClassIsUsedAndDefined) {
    // Splits CountersText into lines and fields on tabs. A "counter" line names its class in the
    // fourth field, so a line counter, A, B, X, … records X as used. A "change" line names a class
    // in its second field. "-" marks a counter with no changes, and the table must list at least
    // 40 counters.
    std::set<std::string> used, defined;
    const std::string_view text = CountersText();
    size_t counters = 0;
    for (size_t at = 0; at < text.size();) {
        // The last line may lack '\n'. find then gives npos, min clamps it to the size, and at
        // passes the size, which ends the loop.
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string line(text.substr(at, end - at));
        at = end + 1;
        const size_t first = line.find('\t'), second = line.find('\t', first + 1), third = line.find('\t', second + 1);
        if (line.starts_with("counter\t")) {
            ++counters;
            used.insert(line.substr(third + 1, line.find('\t', third + 1) - third - 1));
        } else if (line.starts_with("change\t")) {
            defined.insert(line.substr(first + 1, second - first - 1));
        }
    }
    EXPECT_GE(counters, 40u);
    for (const std::string& c : used) EXPECT_TRUE(c == "-" || defined.contains(c)) << "class " << c << " has no change";
    for (const std::string& c : defined) EXPECT_TRUE(used.contains(c)) << "class " << c << " has no counter";
}

}  // namespace
