// Sorting: the order of numbers, texts and empty cells, headers, blocks, stability, locks and undo.
#include "CommandFixtures.h"
#include "ModelSnapshot.h"
#include "TestFiles.h"
#include "files/TableFiles.h"
#include "model/SecondThread.h"
#include "commands/CommandHistory.h"
#include "operations/SortRows.h"
#include "operations/SortPlan.h"
#include "operations/RadixSort.h"
#include "model/ByteCoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

namespace {

// Checks sorting from the selection to undo on small tables with results worked out by hand, then
// compares large sorts with std::stable_sort and one thread with two. A test sizes the table,
// fills it from row 1, sorts it through the history and reads a column back. Row 0 and column 0
// belong to the system, so resize is given one more than the data needs. Table and history are new
// for each test. Several tests keep the original row number in a second column, which shows where
// equal keys went.
struct SortTest : ::testing::Test {
    Table model;
    CommandHistory manager;

    // Sorts and hands the command to the manager; false when no command was made or it was empty.
    bool sort(const Selection& selection, bool ascending, bool expand = false) {
        // Building and running are separate steps: the command holds the planned order, and the
        // history runs it. A null or empty command never reaches the history, so a refused sort
        // leaves nothing to undo.
        auto command = sortSelection(model, selection, ascending, expand);
        if (!command || command->isEmpty()) return false;
        // Ownership moves to the history here; tests that need the command afterwards borrow it
        // from undoStack().
        manager.execute(std::move(command));
        return true;
    }

    // Both ends are included, so column(1, 1, 6) gives six texts, empty cells among them as "".
    std::vector<std::string> column(int32_t col, int32_t first, int32_t last) {
        std::vector<std::string> texts;
        for (int32_t r = first; r <= last; ++r) texts.push_back(textAt(model, r, col));
        return texts;
    }
};

TEST_F(SortTest, GroupsNumbersThenTextsThenEmptyCellsBothWays) {
    model.resize(10, 3);
    fillCells(model, {{"10"}, {"b"}, {""}, {"2"}, {"A"}, {"2.5"}});
    const ModelSnapshot before(model);
    ASSERT_TRUE(sort(wholeColumns(1, 1), true));
    // Numbers go by value, not by their digits: as texts "10" would come before "2".
    EXPECT_EQ(column(1, 1, 6), (std::vector<std::string>{"2", "2.5", "10", "A", "b", ""}));
    manager.undo();
    EXPECT_EQ(ModelSnapshot(model), before);
    ASSERT_TRUE(sort(wholeColumns(1, 1), false));
    // Descending swaps texts and numbers and reverses each group, but the empty cell stays last.
    // Reversing the ascending list would have put it first.
    EXPECT_EQ(column(1, 1, 6), (std::vector<std::string>{"b", "A", "10", "2.5", "2", ""}));
}

TEST_F(SortTest, EqualKeysKeepTheirOrderInBothDirections) {
    model.resize(8, 3);
    // The number in the first row also keeps that row from being taken as a header, so all six
    // rows sort.
    fillCells(model, {{"x", "1"}, {"5", "2"}, {"x", "3"}, {"5", "4"}, {"y", "5"}, {"5", "6"}});
    ASSERT_TRUE(sort(wholeRows(1, 6), true));
    EXPECT_EQ(column(2, 1, 6), (std::vector<std::string>{"2", "4", "6", "1", "3", "5"}));
    manager.undo();
    ASSERT_TRUE(sort(wholeRows(1, 6), false));
    // Ties are not reversed: y is row 5, the x rows are 1 and 3, the fives are 2, 4 and 6. Reading
    // the ascending result backwards would give 5, 3, 1, 6, 4, 2.
    EXPECT_EQ(column(2, 1, 6), (std::vector<std::string>{"5", "1", "3", "2", "4", "6"}));
}

struct HeaderCase {
    std::string name;
    TextGrid rows;
    std::vector<std::string> sortedKeys;  // column 1 after an ascending sort of whole rows 1…n
};

TEST_F(SortTest, AFirstRowOfTextsAboveNumbersIsAHeader) {
    // A row counts as a header when its cells are all filled with texts and a number stands below.
    // One empty cell, or texts alone underneath, is enough to make "name" sort with the rest,
    // after "c".
    const std::vector<HeaderCase> cases = {
        {"header", {{"name", "qty"}, {"c", "3"}, {"a", "1"}, {"b", "2"}}, {"name", "a", "b", "c"}},
        {"header row with an empty cell", {{"name", ""}, {"c", "3"}, {"a", "1"}}, {"a", "c", "name"}},
        {"no number below", {{"name", "qty"}, {"c", "x"}, {"a", "y"}}, {"a", "c", "name"}},
        {"first row holds a number", {{"9", "qty"}, {"c", "3"}, {"a", "1"}}, {"9", "a", "c"}},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        Table fresh;
        fresh.resize(int32_t(c.rows.size()) + 1, 3);
        fillCells(fresh, c.rows);
        // No header choice is passed, so the rows themselves decide. The command is run directly
        // because nothing here is undone.
        auto command = sortSelection(fresh, wholeRows(1, int32_t(c.rows.size())), true, false);
        ASSERT_TRUE(command && !command->isEmpty());
        command->execute();
        std::vector<std::string> keys;
        for (int32_t r = 1; r <= int32_t(c.rows.size()); ++r) keys.push_back(textAt(fresh, r, 1));
        EXPECT_EQ(keys, c.sortedKeys);
    }
}

// The user's word on the header beats what the rows say: a text header above text data is only
// kept in place when the user says it is one, and a row the rows call a header sorts with the rest
// when the user says it is not.
TEST_F(SortTest, TheUsersHeaderChoiceWins) {
    // The same rows appear under different choices, so a changed result can come only from the
    // header argument.
    struct Case {
        const char* name;
        TextGrid rows;
        SortHeader header;
        std::vector<std::string> sortedKeys;
    };
    // In the last case the header is not row 1 but the first row that holds something: "h" stays
    // in row 2 and only "z" and "y" change places below it.
    const std::vector<Case> cases = {
        {"texts under a text header: looked for", {{"name"}, {"c"}, {"a"}, {"b"}}, SortHeader::Detect, {"a", "b", "c", "name"}},
        {"texts under a text header: said so", {{"name"}, {"c"}, {"a"}, {"b"}}, SortHeader::Present, {"name", "a", "b", "c"}},
        {"numbers under a header: said not", {{"qty"}, {"3"}, {"1"}}, SortHeader::Absent, {"1", "3", "qty"}},
        {"numbers under a header: looked for", {{"qty"}, {"3"}, {"1"}}, SortHeader::Detect, {"qty", "1", "3"}},
        {"the first row after empty ones", {{""}, {"h"}, {"z"}, {"y"}}, SortHeader::Present, {"", "h", "y", "z"}},
    };
    for (const Case& c : cases) {
        Table fresh;
        fresh.resize(int32_t(c.rows.size()) + 1, 2);
        fillCells(fresh, c.rows);
        auto command = sortSelection(fresh, wholeColumns(1, 1), true, false, c.header);
        ASSERT_TRUE(command && !command->isEmpty()) << c.name;
        command->execute();
        std::vector<std::string> keys;
        for (int32_t r = 1; r <= int32_t(c.rows.size()); ++r) keys.push_back(textAt(fresh, r, 1));
        EXPECT_EQ(keys, c.sortedKeys) << c.name;
        // The journal's description builds the same sort again.
        Table again;
        // The rebuild needs a second table in the unsorted state, since the first one has already
        // been sorted and would give another order.
        again.resize(int32_t(c.rows.size()) + 1, 2);
        fillCells(again, c.rows);
        const std::string described = command->serialize();
        ByteReader in(described);
        auto rebuilt = rebuildSortRows(again, wholeColumns(1, 1), in);
        ASSERT_NE(rebuilt, nullptr) << c.name;
        // Equal orders show that the header choice survived serialize(). Had it been lost, the
        // "said so" and "said not" cases would fall back to looking and sort another set of rows.
        EXPECT_EQ(rebuilt->order(), command->order()) << c.name;
    }
    // A description without the header (an older journal) looks for one.
    ByteWriter old;
    // Two flags are written and nothing after them, so the reader meets the end of the data where
    // the header choice would follow and must not fail on it.
    old.putBool(true);
    old.putBool(false);
    model.resize(4, 2);
    fillCells(model, {{"qty"}, {"3"}, {"1"}});
    const std::string described = old.take();
    ByteReader in(described);
    auto rebuilt = rebuildSortRows(model, wholeColumns(1, 1), in);
    ASSERT_NE(rebuilt, nullptr);
    // The range reads top, left, bottom, right: rows 2 to 3 of column 1. Row 1 is left out because
    // "qty" over numbers was found to be a header.
    EXPECT_EQ(rebuilt->range(), (CellRange{2, 1, 3, 1}));
}

TEST_F(SortTest, EmptyRowsAtBothEndsStayWhereTheyAre) {
    model.resize(9, 2);
    // Rows 1, 2, 7 and 8 are the empty ends; row 5 is empty too but lies between filled rows, so
    // it takes part and ends up behind "c" in row 6.
    fillCells(model, {{""}, {""}, {"c"}, {"a"}, {""}, {"b"}, {""}, {""}});
    ASSERT_TRUE(sort(wholeColumns(1, 1), true));
    EXPECT_EQ(column(1, 1, 8), (std::vector<std::string>{"", "", "a", "b", "c", "", "", ""}));
    // The cast holds because the sort above is the only command in this history. The pointer is
    // borrowed, and the history still owns the command.
    auto* command = static_cast<SortRows*>(manager.undoStack().back());
    EXPECT_EQ(command->range(), (CellRange{3, 1, 6, 1}));
}

TEST_F(SortTest, ABlockWithoutExpandMovesOnlyItsColumns) {
    model.resize(5, 6);
    fillCells(model, {{"a1", "3", "x3", "y3", "e1"}, {"a2", "1", "x1", "y1", "e2"}, {"a3", "2", "x2", "y2", "e3"}});
    const ModelSnapshot before(model);
    // Rows 1 to 3, columns 2 to 4, with the block's first column as the key. Columns 1 and 5 must
    // keep a1 to a3 and e1 to e3 in place although their neighbours move.
    ASSERT_TRUE(sort(cellBlock(1, 2, 3, 4), true));
    EXPECT_EQ(textsOf(model, 1, 1, 3, 5), (TextGrid{{"a1", "1", "x1", "y1", "e1"},
                                                    {"a2", "2", "x2", "y2", "e2"},
                                                    {"a3", "3", "x3", "y3", "e3"}}));
    // Undoing first brings the keys back to 3, 1, 2, so the expanded sort below has rows to move.
    manager.undo();
    EXPECT_EQ(ModelSnapshot(model), before);

    // One column with expand: whole rows move.
    ASSERT_TRUE(sort(cellBlock(1, 2, 3, 2), true, true));
    EXPECT_EQ(column(1, 1, 3), (std::vector<std::string>{"a2", "a3", "a1"}));
    EXPECT_EQ(column(5, 1, 3), (std::vector<std::string>{"e2", "e3", "e1"}));
}

TEST_F(SortTest, WholeRowsTakeTheirHeightsAndHiddenFlagsAlongAndUndoRestoresEverything) {
    model.resize(5, 3);
    fillCells(model, {{"c", "3"}, {"a", "1"}, {"b", "2"}});
    // Heights and flags sit in column 0 of the row they describe, so they follow a row only if the
    // sort carries the system column too.
    model.setInteger(1, 0, 40);  // row heights in the system column
    model.setFlag(2, 0, 1);      // row 2 hidden
    const ModelSnapshot before(model);
    ASSERT_TRUE(sort(wholeTable(), true));
    EXPECT_EQ(column(1, 1, 3), (std::vector<std::string>{"a", "b", "c"}));
    // The order becomes rows 2, 3, 1: the flag goes from row 2 to row 1 and the height from row 1
    // to row 3.
    EXPECT_EQ(model.cellAt(1, 0).flag(), 1);  // "a" was the hidden row
    EXPECT_EQ(model.getInteger(3, 0), 40);  // "c" had the height
    manager.undo();
    EXPECT_EQ(ModelSnapshot(model), before);
    manager.redo();
    EXPECT_EQ(column(1, 1, 3), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(SortTest, NothingToSortMakesNoCommand) {
    model.resize(6, 3);
    // Column 2 has texts while column 1 stays empty, so data beside the key must not be enough to
    // make a sort.
    fillCells(model, {{"", "x"}, {"", "y"}});
    EXPECT_FALSE(sort(wholeColumns(1, 1), true));   // the key column is empty
    // A block takes its first column as key, so the texts in its second column do not count.
    EXPECT_FALSE(sort(cellBlock(1, 1, 5, 2), true));  // its key column too
    // Puts a lone "z" in row 4 of column 1; with one filled row there is nothing to exchange.
    fillCells(model, {{"z"}}, 4, 1);
    EXPECT_FALSE(sort(wholeColumns(1, 1), true));   // one non-empty row only
    // A single cell gives null itself, not an empty command, even with expand.
    EXPECT_EQ(sortSelection(model, singleCell(1, 1), true, true), nullptr);
    // None of the refused sorts may mark the document as changed.
    EXPECT_FALSE(manager.isModified());
}

TEST_F(SortTest, AnAlreadySortedColumnStillMakesACommand) {
    model.resize(4, 2);
    fillCells(model, {{"1"}, {"2"}, {"3"}});
    ASSERT_TRUE(sort(wholeColumns(1, 1), true));
    EXPECT_TRUE(manager.isModified());
    // The order names each row's own number, yet isEmpty() is false: an order that moves nothing
    // still counts as a sort and can be undone.
    EXPECT_EQ(static_cast<SortRows*>(manager.undoStack().back())->order(), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(SortTest, LockedTableIsNotSorted) {
    model.resize(4, 2);
    fillCells(model, {{"2"}, {"1"}});
    // The texts are out of order on purpose, so the lock is what prevents a command here.
    model.setAttribute(AttrLocked, 1);
    EXPECT_EQ(sortSelection(model, wholeColumns(1, 1), true, false), nullptr);
}

TEST_F(SortTest, KeysThatConvertToTheSameDoubleFormOneGroup) {
    model.resize(5, 3);
    // A double has 53 bits of precision, so 9007199254740993 rounds to 9007199254740992, the value
    // in row 2. The two keys tie and keep their order, with 5 behind them.
    model.setInteger(1, 1, (int64_t(1) << 53) + 1);
    model.setInteger(2, 1, int64_t(1) << 53);
    model.setInteger(3, 1, 5);
    for (int32_t r = 1; r <= 3; ++r) model.setInteger(r, 2, r);
    ASSERT_TRUE(sort(wholeRows(1, 3), false));
    EXPECT_EQ(column(2, 1, 3), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(SortTest, NotANumberKeysFormOneGroupAboveTheOtherNumbers) {
    model.resize(6, 3);
    // NaN is neither less than, greater than nor equal to anything, so a plain < would break the
    // ordering rules a sort relies on. NaN therefore needs a fixed place of its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {nan, 3, -std::numeric_limits<double>::infinity(), nan, -0.0};
    for (int32_t r = 1; r <= 5; ++r) {
        model.setNumber(r, 1, values[r - 1]);
        model.setInteger(r, 2, r);
    }
    model.setNumber(5, 1, -0.0);
    ASSERT_TRUE(sort(wholeRows(1, 5), true));
    // Rows by key: minus infinity (3), minus zero (5), 3 (2), then the two NaN rows 1 and 4 in
    // their original order.
    EXPECT_EQ(column(2, 1, 5), (std::vector<std::string>{"3", "5", "2", "1", "4"}));
}

TEST_F(SortTest, ScriptCellsSortByTheirSource) {
    model.resize(4, 2);
    model.setText(1, 1, u"z");
    model.setText(2, 1, u"b");
    model.setText(3, 1, u"m");
    // A copy of the cell's record is changed, and the table sees the new kind only when
    // setCellRecord stores it.
    CellRecord script = model.cellAt(2, 1);
    script.setKind(CellKind::PythonScript);
    // The text is filed under the record's own key. The length is given because building the
    // string from the bare literal would stop at the first zero byte and keep only "b".
    SavedTexts texts{{script.key(), std::string("b\0\0", 4)}};
    model.setCellRecord(2, 1, script, texts);
    ASSERT_TRUE(sort(wholeColumns(1, 1), true));
    EXPECT_EQ(column(1, 1, 3), (std::vector<std::string>{"b", "m", "z"}));
    // The cell arrives in row 1 still a script, so the sort moved the cell and not just its text.
    EXPECT_EQ(kindAt(model, 1, 1), CellKind::PythonScript);
}

// Many rows of mixed kinds against a plain stable sort by the same rule.
TEST_F(SortTest, LargeColumnsMatchAStableSortByTheSameRule) {
    const int32_t rows = 5000;
    model.resize(rows + 1, 3);
    // A fixed seed gives the same sequence in every run, so a failure can be repeated.
    std::mt19937 random(7);
    const char* const words[] = {"pear", "Apple", "apple", "fig", "kiwi", "a", ""};
    for (int32_t r = 1; r <= rows; ++r) {
        // About a quarter are integers from -25 to 24, a quarter reals from -10 to 14.75 in steps
        // of 0.25, the rest texts. The narrow ranges give many ties, also between an integer and a
        // real of the same value.
        switch (random() % 4) {
            case 0: model.setInteger(r, 1, int64_t(random() % 50) - 25); break;
            case 1: model.setNumber(r, 1, double(random() % 100) / 4 - 10); break;
            default: model.setText(r, 1, u16(words[random() % 7])); break;
        }
        model.setInteger(r, 2, r);
    }
    // 0 numbers, 1 texts, 2 empty; then the value.
    auto group = [&](int32_t r) {
        const CellRecord& cell = model.cellAt(r, 1);
        // Both number kinds share one group, so 3 and 3.0 compare by value and not by kind.
        if (cell.kind() == CellKind::Integer || cell.kind() == CellKind::Real) return 0;
        return model.getText(r, 1).empty() ? 2 : 1;
    };
    for (bool ascending : {true, false}) {
        SCOPED_TRACE(ascending ? "ascending" : "descending");
        std::vector<int32_t> expected(rows);
        for (int32_t i = 0; i < rows; ++i) expected[i] = i + 1;
        std::stable_sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) {
            const int ga = group(a), gb = group(b);
            // Descending turns group 0 into 1 and 1 into 0, while empty stays 2 and so comes last
            // both ways.
            const int ra = ascending ? ga : (ga == 2 ? 2 : 1 - ga), rb = ascending ? gb : (gb == 2 ? 2 : 1 - gb);
            if (ra != rb) return ra < rb;
            // Empty cells all tie, which leaves them in row order.
            if (ga == 2) return false;
            // Descending swaps the comparison to > instead of negating <. A negated < would call
            // equal keys smaller than each other, which stable_sort does not allow.
            if (ga == 0) return ascending ? model.getDouble(a, 1) < model.getDouble(b, 1)
                                          : model.getDouble(a, 1) > model.getDouble(b, 1);
            return ascending ? model.getText(a, 1) < model.getText(b, 1) : model.getText(a, 1) > model.getText(b, 1);
        });
        // The planned order is compared without a command, for all rows 1 to 5000, so neither a
        // header nor trimmed empty ends play a part.
        EXPECT_EQ(sortedRows(model, 1, 1, rows, ascending), expected);
    }
}

// A single cell sorts its whole column; anything else is sorted as it is selected.
TEST(SortSelection, ASingleCellStandsForItsColumn) {
    struct Case {
        const char* name;
        Selection selection, sorted;
    };
    // In the first case the row bounds change from 4 to 0 while column 3 stays; rows 0 to 0 stand
    // for the whole column.
    const Case cases[] = {
        {"single cell", Selection{4, 3, 4, 3, 4, 3}, Selection{4, 3, 0, 3, 0, 3}},
        {"block in one column", cellBlock(2, 3, 9, 3), cellBlock(2, 3, 9, 3)},
        {"whole columns", wholeColumns(2, 4), wholeColumns(2, 4)},
        {"whole table", wholeTable(), wholeTable()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(selectionToSort(c.selection), c.sorted) << c.name;
        // A whole column has equal bounds too, rows 0 to 0 and one column, and must still not be
        // mistaken for one cell.
        EXPECT_FALSE(isSingleCell(selectionToSort(c.selection))) << c.name;
    }
}

// The question about the data outside the selection is asked only when there is some: another
// column holds something in the rows that would move.
TEST(SortSelection, DataBesideTheColumnIsLookedForInItsRows) {
    Table model;
    model.resize(8, 4);
    fillCells(model, {{"b"}, {"a"}, {"c"}, {"d", "", ""}, {"e"}});
    // The only text outside column 1, in a row where column 1 is empty. The empty cells given for
    // row 4 must not count as data.
    model.setText(6, 3, u"beside");
    struct Case {
        const char* name;
        Selection selection;
        bool beside;
    };
    // Rows 1 to 5 miss the text in row 6, rows 4 to 6 reach it. Column B is empty itself, yet has
    // data on both sides.
    const Case cases[] = {
        {"whole column A", wholeColumns(1, 1), true},
        {"block above the data beside", cellBlock(1, 1, 5, 1), false},
        {"block reaching it", cellBlock(4, 1, 6, 1), true},
        {"whole column C", wholeColumns(3, 3), true},
        {"whole column B: A and C beside", wholeColumns(2, 2), true},
    };
    for (const Case& c : cases) EXPECT_EQ(sortFindsDataBeside(model, c.selection), c.beside) << c.name;
    Table oneColumn;
    // Two columns are the system column and one data column, so there is no other column to find
    // anything in.
    oneColumn.resize(5, 2);
    fillCells(oneColumn, {{"h"}, {"x"}, {"y"}});
    EXPECT_FALSE(sortFindsDataBeside(oneColumn, wholeColumns(1, 1)));
}

TEST(SortSelection, OnlyASingleColumnAsksWhetherToExpand) {
    EXPECT_TRUE(sortAsksExpand(cellBlock(2, 3, 9, 3)));
    EXPECT_TRUE(sortAsksExpand(wholeColumns(4, 4)));
    // Columns 3 and 4 are both selected, so the question does not arise; whole rows and the whole
    // table leave nothing beside them.
    EXPECT_FALSE(sortAsksExpand(cellBlock(2, 3, 9, 4)));
    EXPECT_FALSE(sortAsksExpand(wholeRows(2, 5)));
    EXPECT_FALSE(sortAsksExpand(wholeTable()));
    EXPECT_TRUE(isSingleCell(singleCell(3, 3)));
    EXPECT_FALSE(isSingleCell(wholeColumns(3, 3)));
}


// A large table read from a file moves its rows and their places in the file on two threads: one
// thread and two give the same table, the same saved bytes and the same table after undo, by
// number and by text keys in both directions.
TEST(SortThreads, OneThreadAndTwoAgreeOnFiles) {
    struct Case {
        std::string name;
        std::vector<SortKey> keys;
    };
    // A key is a column and whether it ascends. The last case sorts by words first and lets the
    // amounts, descending, settle the ties.
    const std::vector<Case> cases = {
        {"a number key", {{2, true}}},
        {"numbers and texts, descending", {{3, false}}},
        {"a text key, then a number key", {{1, true}, {2, false}}},
    };
    constexpr int32_t kRows = 70'000;
    std::mt19937 random(31);
    std::string file = "word,amount,mixed\n";
    for (int32_t r = 1; r <= kRows; ++r) {
        // With 500 words for 70,000 rows, about 140 rows share a word. The fraction is not padded,
        // so ".7" and ".70" are equal numbers with different bytes, and a swapped tie can show in
        // the saved file.
        file += "w" + std::to_string(random() % 500) + "," + std::to_string(random() % 1000) + "." +
                std::to_string(random() % 100) + ",";
        file += random() % 2 ? std::to_string(random() % 300) : "t" + std::to_string(random() % 300);
        file += "\n";
    }
    TempDir dir;
    const std::u16string path = dir.write("rows.csv", file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Outcome {
            std::optional<ModelSnapshot> sorted, undone;
            std::string saved;
        };
        auto run = [&](bool oneThread) {
            // While it exists, the hold keeps the work on one thread. Declared before the table,
            // it covers opening, sorting, saving and undo, and is released last.
            std::optional<second_thread::HoldBack> held;
            if (oneThread) held.emplace();
            Table model;
            EXPECT_TRUE(openTableFile(model, path, nullptr, nullptr));
            const int32_t column = c.keys.front().column;
            CommandHistory manager;
            // The rows run to kRows + 1 because the file's first line fills row 1; Detect has to
            // find that line to be the header.
            auto command = sortSelectionByKeys(model, Selection{1, column, 1, column, kRows + 1, column}, c.keys, true,
                                               SortHeader::Detect);
            EXPECT_NE(command, nullptr);
            // The check above does not end the run, and a fatal one cannot be used in a lambda
            // that returns a value, so null is guarded here.
            if (command) manager.execute(std::move(command));
            Outcome outcome;
            // Taken before the save and the undo, so the snapshot shows the sorted state alone.
            outcome.sorted.emplace(model);
            const std::u16string saved = dir.file(oneThread ? "by-one.csv" : "by-two.csv");
            EXPECT_TRUE(saveTableFile(model, saved));
            outcome.saved = TempDir::read(saved);
            manager.undo();
            outcome.undone.emplace(model);
            return outcome;
        };
        const Outcome one = run(true), two = run(false);
        EXPECT_TRUE(*one.sorted == *two.sorted);
        EXPECT_TRUE(one.saved == two.saved);  // (megabytes: not printed)
        // Guards against agreement by doing nothing: two runs that left the rows unsorted would
        // match each other as well.
        EXPECT_TRUE(two.saved != file);
        EXPECT_TRUE(*one.undone == *two.undone);
    }
}


// The radix sort of keyed rows gives the stable order, on one thread and on two, for keys of
// several shapes: many ties, any 64 bits, bytes that never change, numbers of every sign.
TEST(RadixSortThreads, OneThreadAndTwoGiveTheStableOrder) {
    struct Case {
        std::string name;
        uint64_t (*key)(std::mt19937_64& random);
    };
    // With 37 different keys for 100,000 rows, each key has roughly 2,700 ties, so a pass that is
    // not stable shows at once.
    const std::vector<Case> cases = {
        {"many ties", [](std::mt19937_64& random) { return random() % 37; }},
        {"any 64 bits", [](std::mt19937_64& random) { return uint64_t(random()); }},
        {"only the middle bytes vary", [](std::mt19937_64& random) { return (random() & 0xFFFF00) | 0xAB00000000000000u; }},
        {"numbers of every sign", [](std::mt19937_64& random) {
             const double values[] = {-0.0, 0.0, -1.5, 2.25, 1e300, -1e-300, std::numeric_limits<double>::quiet_NaN()};
             // Two thirds are multiples of 0.125 from -125 to 125, the rest special values. The
             // cast to a signed type comes before the subtraction, which would otherwise wrap
             // around below zero.
             return numberOrderKey(random() % 3 ? double(int64_t(random() % 2001) - 1000) / 8 : values[random() % 7]);
         }},
    };
    constexpr size_t kItems = 100'000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937_64 random(41);
        std::vector<KeyedRow> items(kItems);
        // The row is the item's starting place, so items with equal keys can still be told apart.
        for (size_t i = 0; i < kItems; ++i) items[i] = {c.key(random), int32_t(i)};
        std::vector<KeyedRow> expected = items;
        // Only keys are compared; the order of ties comes from stable_sort itself.
        std::stable_sort(expected.begin(), expected.end(), [](const KeyedRow& a, const KeyedRow& b) { return a.key < b.key; });
        auto sorted = [&](bool oneThread) {
            std::optional<second_thread::HoldBack> held;
            if (oneThread) held.emplace();
            // Sorting works in place, so each run gets its own copy of the unsorted items.
            std::vector<KeyedRow> copy = items;
            stableSortByKey(copy);
            return copy;
        };
        auto same = [](const std::vector<KeyedRow>& a, const std::vector<KeyedRow>& b) {
            // Comparing keys alone would accept any order among ties; the row reveals one that was
            // changed. Passing both ends also checks the lengths.
            return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                              [](const KeyedRow& x, const KeyedRow& y) { return x.key == y.key && x.row == y.row; });
        };
        EXPECT_TRUE(same(sorted(true), expected));
        EXPECT_TRUE(same(sorted(false), expected));
    }
}

}  // namespace
