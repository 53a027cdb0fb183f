/*
 * Checks the eight shared kana tables that BuildKanaTables fills: their row counts, chosen rows
 * that show how readings are written, and that release followed by a rebuild restores the same
 * contents. The tables are rebuilt before each test because the release test empties them.
 */
#include "kana_tables.h"

#include <gtest/gtest.h>

#include "hex.h"

using namespace moxelu;

namespace {

class KanaTablesTest : public ::testing::Test {
protected:
    void SetUp() override { BuildKanaTables(); }
};

TEST_F(KanaTablesTest, RowCountsAlign) {
    const KanaTable* tables[] = {&kanaTables.kataSingles, &kanaTables.hiraSingles, &kanaTables.romajiSingles,
                                 &kanaTables.homophoneSingles, &kanaTables.kataPairs, &kanaTables.hiraPairs,
                                 &kanaTables.romajiPairs, &kanaTables.homophonePairs};
    // Each single table has 81 rows and each pair table 36, so the same row number indexes
    // katakana, hiragana, romaji and homophone forms alike.
    const size_t expected[] = {81, 81, 81, 81, 36, 36, 36, 36};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(tables[i]->size(), expected[i]) << "table " << i + 1;
}

TEST_F(KanaTablesTest, EntriesThatShowTheRules) {
    const struct {
        const char* name;
        const KanaTable& table;
        size_t row;  // counted from 1
        Text expected;
    } rows[] = {
        {"romaji 1 has its space", kanaTables.romajiSingles, 1, " a"},
        {"moraic n joins the syllable before", kanaTables.romajiSingles, 46, "n"},
        {"small tsu", kanaTables.romajiSingles, 80, "~"},
        {"small wa", kanaTables.romajiSingles, 81, "~wa"},
        {"ji twice", kanaTables.romajiSingles, 53, " ji"},
        {"ji twice", kanaTables.romajiSingles, 58, " ji"},
        {"gu", kanaTables.romajiSingles, 49, " gu"},
        {"ge", kanaTables.romajiSingles, 50, " ge"},
        {"hiragana gu", kanaTables.hiraSingles, 49, "\xA4\xB0"},
        {"katakana ge", kanaTables.kataSingles, 50, "\xA5\xB2"},
        {"homophone gu", kanaTables.homophoneSingles, 49, "\xB9\xC5"},
        {"homophone ge", kanaTables.homophoneSingles, 50, "\xB8\xC3"},
        {"ja twice", kanaTables.romajiPairs, 10, " ja"},
        {"ja twice", kanaTables.romajiPairs, 16, " ja"},
        {"last pair reading, no empty item after it", kanaTables.romajiPairs, 36, " ryo"},
        {"bracketed homophone", kanaTables.homophonePairs, 1, "[\xBF\xC9\xD1\xC7]"},
        {"katakana kya", kanaTables.kataPairs, 1, "\xA5\xAD\xA5\xE3"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_LE(r.row, r.table.size());
        // For example, row 46 of romajiSingles is read at index 45 and gives "n" with no leading
        // space.
        EXPECT_EQ(hex(r.table[r.row - 1]), hex(r.expected));
    }
    // Every pair reading starts with a space, up to row 36's " ryo".
    for (const Text& reading : kanaTables.romajiPairs) EXPECT_EQ(reading[0], ' ') << hex(reading);
}

TEST_F(KanaTablesTest, ReleaseEmptiesAndRebuildRestores) {
    // The copy keeps the first build so the rebuilt tables can be compared with it.
    const KanaTables built = kanaTables;
    ReleaseTables();
    EXPECT_TRUE(kanaTables.kataSingles.empty());
    EXPECT_TRUE(kanaTables.homophonePairs.empty());
    BuildKanaTables();
    // Building twice over filled tables must give the same rows again, with none added.
    BuildKanaTables();
    EXPECT_EQ(kanaTables.romajiSingles, built.romajiSingles);
    EXPECT_EQ(kanaTables.homophonePairs, built.homophonePairs);
}

}  // namespace
