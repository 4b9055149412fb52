// Sorting by several keys: key order, directions, ties, numbers against texts, empty cells, the
// block the keys must lie in, undo, and the journal's description old and new.
#include "CommandFixtures.h"
#include "ModelSnapshot.h"
#include "commands/CommandHistory.h"
#include "model/ByteCoder.h"
#include "operations/SortPlan.h"
#include "operations/SortRows.h"

#include <gtest/gtest.h>

namespace {

// Builds sort commands from lists of keys and checks the row order they produce. The tables carry
// their rows' original numbers or easily told values, so reading one column back after the sort
// shows where each row went. Commands are run through a history where undo matters, executed
// directly, or just compared by the order they have worked out. The last test turns a command into
// its journal bytes and builds it again on an equal, still unsorted table.
std::vector<std::string> columnTexts(const Table& model, int32_t col, int32_t first, int32_t last) {
    std::vector<std::string> texts;
    for (int32_t r = first; r <= last; ++r) texts.push_back(textAt(model, r, col));
    return texts;
}

// The expected ids are listed from top to bottom: "4" in first place means that the fourth row
// ends up on top.
struct KeysCase {
    std::string name;
    TextGrid rows;  // the last column numbers the rows, to show where each went
    std::vector<SortKey> keys;
    std::vector<std::string> sortedIds;
};

TEST(SortKeysTest, OrdersByEachKeyInTurn) {
    // A key is a column and whether it ascends. In the first case column 1 puts the a rows 2 and 4
    // before the b rows 1 and 3; column 2 then puts 3 before 9 and 1 before 2, giving 4, 2, 3, 1.
    // Descending reverses numbers and texts but leaves empty cells last, and rows equal in every
    // key keep their order.
    const std::vector<KeysCase> cases = {
        {"second key breaks ties of the first", {{"b", "2", "1"}, {"a", "9", "2"}, {"b", "1", "3"}, {"a", "3", "4"}},
         {{1, true}, {2, true}}, {"4", "2", "3", "1"}},
        {"directions of their own", {{"b", "2", "1"}, {"a", "9", "2"}, {"b", "1", "3"}, {"a", "3", "4"}},
         {{1, false}, {2, true}}, {"3", "1", "4", "2"}},
        {"second key descending", {{"b", "2", "1"}, {"a", "9", "2"}, {"b", "1", "3"}, {"a", "3", "4"}},
         {{1, true}, {2, false}}, {"2", "4", "1", "3"}},
        {"ties in every key keep their order", {{"x", "1", "1"}, {"x", "1", "2"}, {"a", "1", "3"}, {"x", "1", "4"}},
         {{1, false}, {2, true}}, {"1", "2", "4", "3"}},
        {"numbers before texts, empty cells last",
         {{"1", "b", "1"}, {"1", "", "2"}, {"1", "5", "3"}, {"1", "a", "4"}, {"1", "2", "5"}},
         {{1, true}, {2, true}}, {"5", "3", "4", "1", "2"}},
        {"descending: texts, then numbers, empty last",
         {{"1", "b", "1"}, {"1", "", "2"}, {"1", "5", "3"}, {"1", "a", "4"}, {"1", "2", "5"}},
         {{1, true}, {2, false}}, {"1", "4", "3", "5", "2"}},
        {"empty first keys last, ordered by the next", {{"", "2", "1"}, {"k", "3", "2"}, {"", "1", "3"}},
         {{1, true}, {2, true}}, {"2", "3", "1"}},
        {"three keys", {{"a", "1", "x", "1"}, {"a", "1", "w", "2"}, {"a", "0", "z", "3"}, {"a", "1", "w", "4"}},
         {{1, true}, {2, true}, {3, true}}, {"3", "2", "4", "1"}},
    };
    for (const KeysCase& c : cases) {
        Table model;
        // Columns count from 1, so the number of columns is also the index of the last one, which
        // holds the ids.
        const auto cols = int32_t(c.rows.front().size());
        model.resize(int32_t(c.rows.size()) + 1, cols + 1);
        fillCells(model, c.rows);
        const ModelSnapshot before(model);
        // No header is declared, so row 1 is sorted along with the others.
        auto command = sortSelectionByKeys(model, wholeRows(1, int32_t(c.rows.size())), c.keys, true,
                                           SortHeader::Absent);
        // Checked before use, as the command may be null or empty. A failure here ends the whole
        // test, including the cases still to come.
        ASSERT_TRUE(command && !command->isEmpty()) << c.name;
        CommandHistory history;
        history.execute(std::move(command));
        EXPECT_EQ(columnTexts(model, cols, 1, int32_t(c.rows.size())), c.sortedIds) << c.name;
        history.undo();
        EXPECT_EQ(ModelSnapshot(model), before) << c.name;
    }
}

TEST(SortKeysTest, OneKeyMatchesTheOneColumnSort) {
    Table byKeys, byColumn;
    for (Table* model : {&byKeys, &byColumn}) {
        model->resize(8, 3);
        // The two equal fives, the empty cell and the mix of numbers and texts are where the two
        // ways of sorting could drift apart.
        fillCells(*model, {{"qty", "id"}, {"5", "1"}, {"x", "2"}, {"", "3"}, {"5", "4"}, {"1.5", "5"}, {"A", "6"}});
    }
    const Selection rows = wholeRows(1, 7);
    auto keyed = sortSelectionByKeys(byKeys, rows, {{1, false}}, true, SortHeader::Present);
    auto plain = sortSelection(byColumn, rows, false, true, SortHeader::Present);
    ASSERT_TRUE(keyed && plain);
    // Neither command is executed; the order and range they hold are enough to compare.
    EXPECT_EQ(keyed->order(), plain->order());
    EXPECT_EQ(keyed->range(), plain->range());
}

TEST(SortKeysTest, NothingToSortWithoutFittingKeys) {
    Table model;
    model.resize(5, 4);
    fillCells(model, {{"b", "2"}, {"a", "1"}, {"c", "3"}});
    // A block of columns 1-2 moving alone: its keys must lie in it.
    const Selection block{1, 1, 1, 1, 3, 2};
    EXPECT_FALSE(sortSelectionByKeys(model, block, {}, false, SortHeader::Absent));
    // An empty list of keys gives no command, and neither does this list of four that names both
    // columns twice. Three different keys are accepted above.
    EXPECT_FALSE(sortSelectionByKeys(model, block, {{1, true}, {2, true}, {1, true}, {2, true}}, false,
                                     SortHeader::Absent));
    // Column 3 lies in the table but outside the block. Either null or an empty command will do
    // here, since both leave the table as it is.
    auto outside = sortSelectionByKeys(model, block, {{3, true}}, false, SortHeader::Absent);
    EXPECT_TRUE(!outside || outside->isEmpty());
    // Column 3 is blank in these rows, so the key gives no reason to move any of them.
    auto blank = sortSelectionByKeys(model, wholeRows(1, 3), {{3, true}}, true, SortHeader::Absent);
    EXPECT_TRUE(!blank || blank->isEmpty());
    Table empty;
    auto none = sortSelectionByKeys(empty, wholeRows(1, 3), {{1, true}}, true, SortHeader::Absent);
    EXPECT_TRUE(!none || none->isEmpty());
    // A key inside the block other than its first column.
    auto inside = sortSelectionByKeys(model, block, {{2, false}}, false, SortHeader::Absent);
    ASSERT_TRUE(inside && !inside->isEmpty());
    inside->execute();
    // Column 2 descending reads 3, 2, 1. Column 1 reading c, b, a shows that the rest of the block
    // moves with its key.
    EXPECT_EQ(columnTexts(model, 1, 1, 3), (std::vector<std::string>{"c", "b", "a"}));
}

TEST(SortKeysTest, JournalDescriptionBuildsTheSameSortAgain) {
    const TextGrid rows = {{"h1", "h2"}, {"b", "1"}, {"a", "2"}, {"b", "0"}};
    auto tableOf = [&](Table& model) {
        model.resize(5, 3);
        fillCells(model, rows);
    };
    Table model, again;
    tableOf(model);
    // The second table gets the same cells, because the rebuilt command works out its order from
    // the table it is given.
    tableOf(again);
    auto command = sortSelectionByKeys(model, wholeRows(1, 4), {{1, true}, {2, false}}, true, SortHeader::Present);
    ASSERT_TRUE(command);
    const std::string described = command->serialize();
    ByteReader in(described);
    // The rows are passed in separately, while the keys, their directions and the header come from
    // the bytes.
    auto rebuilt = rebuildSortRows(again, wholeRows(1, 4), in);
    ASSERT_NE(rebuilt, nullptr);
    // Comparing the order shows that the second key's direction survived: below the header a comes
    // first, then b with 1, then b with 0. Serializing again has to give the same bytes.
    EXPECT_EQ(rebuilt->order(), command->order());
    EXPECT_EQ(rebuilt->serialize(), described);
    // Cut short, the description is refused.
    const std::string cut = described.substr(0, described.size() - 1);
    ByteReader short_(cut);
    EXPECT_EQ(rebuildSortRows(again, wholeRows(1, 4), short_), nullptr);
    // A one-column sort still describes itself as before: direction, expand, header.
    auto plain = sortSelection(model, wholeColumns(1, 1), true, false, SortHeader::Absent);
    ASSERT_TRUE(plain);
    // One byte for each of the three settings.
    EXPECT_EQ(plain->serialize().size(), 3u);
}

}  // namespace
