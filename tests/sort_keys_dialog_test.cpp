// The sort-by-several-keys dialog's decisions: the columns offered, their texts, and the keys chosen.
#include "CommandFixtures.h"
#include "app/SortKeysDialog.h"

#include <gtest/gtest.h>

namespace {

// Row 0 and column 0 are not data: of the 5 by 4 table, rows 1 to 4 and columns 1 to 3 are filled,
// with the names in row 1.
struct SortKeysDialogTest : ::testing::Test {
    Table model;
    void SetUp() override {
        model.resize(5, 4);
        fillCells(model, {{"name", "qty", "note"}, {"b", "2", "x"}, {"a", "1", "y"}, {"c", "3", "z"}});
    }
};

TEST_F(SortKeysDialogTest, OneColumnAsksAboutTheDataBesideAndOffersItsColumns) {
    SortKeysChoice choice(model, wholeColumns(2, 2));
    EXPECT_TRUE(choice.scheme().asksExpand());
    EXPECT_TRUE(choice.scheme().expand());
    EXPECT_EQ(choice.columns(), (std::vector<int32_t>{1, 2, 3}));
    // List positions count from 0 within columns(), so 1 means column 2.
    EXPECT_EQ(choice.listIndex(0), 1);  // starts at the scope's column
    EXPECT_EQ(choice.keyTexts(0), (std::vector<std::u16string>{u"A（name）", u"B（qty）", u"C（note）"}));
    choice.scheme().chooseHeader(false);
    // Lists after the first key's begin with the "no key" entry, which shifts their columns by
    // one: position 3 is column C.
    EXPECT_EQ(choice.keyTexts(1), (std::vector<std::u16string>{kNoSortKeyText, u"A", u"B", u"C"}));
    // The column alone: only it may be a key, and the keys naming others are left out.
    choice.chooseListIndex(1, 3);
    choice.chooseExpand(false);
    EXPECT_EQ(choice.columns(), (std::vector<int32_t>{2}));
    // The second member is true for ascending. Column 3, chosen as second key, is no longer
    // offered and drops out.
    EXPECT_EQ(choice.keys(), (std::vector<SortKey>{{2, true}}));
}

TEST_F(SortKeysDialogTest, KeysComeInOrderWithoutGapsOrRepeats) {
    struct Case {
        std::string name;
        std::array<int, 3> listIndex;
        std::array<bool, 3> descending;
        std::vector<SortKey> keys;
    };
    // In "three keys", position 2 of the first list is column 3, while position 2 of the third
    // list is column 2. In the last case column 1 keeps its first, ascending mention, and the
    // descending repeat is dropped.
    const std::vector<Case> cases = {
        {"one key", {0, 0, 0}, {false, false, false}, {{1, true}}},
        {"three keys", {2, 1, 2}, {true, false, true}, {{3, false}, {1, true}, {2, false}}},
        {"a key left out in the middle", {1, 0, 1}, {false, false, true}, {{2, true}, {1, false}}},
        {"a column named twice counts once", {0, 1, 2}, {false, true, false}, {{1, true}, {2, true}}},
    };
    for (const Case& c : cases) {
        SortKeysChoice choice(model, wholeTable());
        EXPECT_FALSE(choice.scheme().asksExpand()) << c.name;
        for (size_t key = 0; key < SortKeysChoice::kKeys; ++key) {
            choice.chooseListIndex(key, c.listIndex[key]);
            choice.chooseDescending(key, c.descending[key]);
        }
        EXPECT_EQ(choice.keys(), c.keys) << c.name;
    }
}

TEST_F(SortKeysDialogTest, ABlockOffersItsOwnColumns) {
    // The block spans rows 1 to 4 of columns 2 and 3, so the first key starts at column 2.
    SortKeysChoice choice(model, Selection{1, 2, 1, 2, 4, 3});
    EXPECT_FALSE(choice.scheme().asksExpand());
    EXPECT_EQ(choice.columns(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(choice.keys(), (std::vector<SortKey>{{2, true}}));
    Table empty;
    // With no column to offer, the first key must vanish too and not name a column that does not
    // exist.
    SortKeysChoice none(empty, wholeTable());
    EXPECT_TRUE(none.columns().empty());
    EXPECT_TRUE(none.keys().empty());
}

}  // namespace
