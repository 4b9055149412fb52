// Delete duplicates: key columns and options, whole rows or closed-up columns, undo, the column list.
#include "CommandFixtures.h"
#include "ModelSnapshot.h"
#include "TestFiles.h"
#include "files/TableFiles.h"
#include "files/delimited/DelimitedWriter.h"
#include "commands/CommandHistory.h"
#include "operations/DeleteDuplicates.h"
#include "operations/ChoiceLists.h"
#include "operations/DuplicateRows.h"
#include "model/SecondThread.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <unordered_set>

namespace {

// Each test gets its own empty table and undo history; `message` keeps the result text of the
// latest dedupe call.
struct DedupeTest : ::testing::Test {
    Table model;
    CommandHistory manager;
    std::u16string message;

    // As the dialog's OK does: build, hand to the manager, keep the message.
    void dedupe(const Selection& selection, const DuplicateChoice& choice) {
        // The counts are known once the command is built, before it runs. They must be read here,
        // because the move leaves `command` null. A failed assertion leaves only this helper, not
        // the test that called it.
        auto command = deleteDuplicates(model, selection, choice);
        ASSERT_NE(command, nullptr);
        message = duplicateResultText(command->deleted(), command->kept());
        manager.execute(std::move(command));
    }

    // Reads from row 1 to the end of the table, so empty rows at the bottom appear as "" and the
    // length of the list shows whether rows were really removed.
    std::vector<std::string> column(int32_t col) {
        std::vector<std::string> texts;
        for (int32_t r = 1; r < model.rowCount(); ++r) texts.push_back(textAt(model, r, col));
        return texts;
    }
};

TEST_F(DedupeTest, KeepsTheFirstRowOfEachKeyAndReportsTheCounts) {
    model.resize(6, 3);
    fillCells(model, {{"a", "1"}, {"b", "2"}, {"a", "3"}, {"c", "4"}, {"b", "5"}});
    const ModelSnapshot before(model);
    // The choice holds, in order: delete whole rows, first row is a header, case matters, key
    // columns. Rows 3 and 5 repeat a and b, so five data rows become three and rowCount, which
    // includes row 0, goes from 6 to 4.
    dedupe(wholeColumns(1, 1), DuplicateChoice{true, false, false, {1}});
    EXPECT_EQ(column(1), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(column(2), (std::vector<std::string>{"1", "2", "4"}));
    EXPECT_EQ(u8(message), "已删除：2个重复项，保留：3个唯一值。");
    manager.undo();
    EXPECT_EQ(ModelSnapshot(model), before);
    manager.redo();
    EXPECT_EQ(model.rowCount(), 4);
}

// `duplicates` lists table rows counted from 1, in ascending order, and `kept` leaves the header
// out. In the first case row 1 is the header, row 2 is the first a, row 3 is b and row 4 repeats
// a: {4} goes and 2 are kept.
struct KeyCase {
    std::string name;
    TextGrid rows;
    bool header, matchCase;
    std::vector<int32_t> keyColumns;
    std::vector<int32_t> duplicates;
    int64_t kept;
};

TEST_F(DedupeTest, KeysFollowTheColumnsHeaderAndCaseOptions) {
    // A row's key is one text made by joining its key cells with commas, so "a,b" with "c" and "a"
    // with "b,c" both give "a,b,c" and count as duplicates. Without key columns all rows share one
    // key and only the first stays. A number takes part as the text it reads as, so 5 and 5.0 are
    // the same.
    const std::vector<KeyCase> cases = {
        {"header row is neither compared nor deleted", {{"a"}, {"a"}, {"b"}, {"a"}}, true, false, {1}, {4}, 2},
        {"case ignored", {{"Apple"}, {"apple"}, {"APPLE"}}, false, false, {1}, {2, 3}, 1},
        {"case matters", {{"Apple"}, {"apple"}, {"Apple"}}, false, true, {1}, {3}, 2},
        {"keys join with commas", {{"a,b", "c"}, {"a", "b,c"}}, false, false, {1, 2}, {2}, 1},
        {"two columns", {{"a", "1"}, {"a", "2"}, {"a", "1"}}, false, false, {1, 2}, {3}, 2},
        {"no key column", {{"a"}, {"b"}, {"c"}}, false, false, {}, {2, 3}, 1},
        {"numbers by their text", {{"5"}, {"5.0"}, {"7"}}, false, false, {1}, {2}, 2},
        {"empty keys repeat too", {{""}, {"a"}, {""}}, false, false, {1}, {3}, 2},
        {"no duplicates", {{"a"}, {"b"}}, false, false, {1}, {}, 2},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Table fresh;
        fresh.resize(int32_t(c.rows.size()) + 1, 3);
        fillCells(fresh, c.rows);
        const DuplicateRows found =
            findDuplicateRows(fresh, effectiveRange(wholeTable(), fresh), c.header, c.matchCase, c.keyColumns);
        EXPECT_EQ(found.rows, c.duplicates);
        EXPECT_EQ(found.kept, c.kept);
    }
}

TEST_F(DedupeTest, ANumberAndATextThatReadTheSameAreDuplicates) {
    model.resize(4, 2);
    model.setInteger(1, 1, 5);
    model.setText(2, 1, u"5");
    model.setNumber(3, 1, 5.0);
    // An integer, a text and a real all read "5". Even with case mattering, the first one met is
    // kept and the other two go, whatever kind of cell each is.
    EXPECT_EQ(findDuplicateRows(model, CellRange{1, 1, 3, 1}, false, true, {1}).rows, (std::vector<int32_t>{2, 3}));
}

// A text can sit in the pool under a key other than its first one (a file from elsewhere, or a
// key freed in front of it); it is still the same text, whichever cell is met first.
TEST_F(DedupeTest, TheSameTextUnderAnotherKeyIsADuplicate) {
    // The form in which the pool keeps a text: its UTF-16 code units followed by a zero unit, so
    // "12" takes six bytes.
    auto stored = [](std::u16string_view text) {
        std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        return bytes + std::string(2, '\0');
    };
    // Writes the cell record and its bytes directly, so that the caller picks the key instead of
    // setText. The assertion matters: had the model moved the text to its usual key, the test
    // would no longer cover what it is for.
    auto textUnderKey = [&](int32_t row, TextKey key, std::u16string_view text) {
        CellRecord record{};
        record.setKind(CellKind::Text);
        record.setBits(key);
        model.setCellRecord(row, 1, record, stored(text));
        ASSERT_EQ(model.cellAt(row, 1).key(), key);
    };
    // 1000 past the first key of "12", so it differs from the key tried first for that text. "Ab"
    // takes the key after it, so the two texts do not collide.
    const TextKey elsewhere = firstKeyOf(u"12") + 1000;
    model.resize(7, 2);
    textUnderKey(1, elsewhere, u"12");
    model.setInteger(2, 1, 12);
    model.setText(3, 1, u"12");
    textUnderKey(4, elsewhere + 1, u"Ab");
    model.setText(5, 1, u"ab");
    model.setText(6, 1, u"AB");
    // The rows read 12, 12, 12, Ab, ab, AB. With case mattering only the repeats of 12 go;
    // ignoring case, ab and AB also repeat Ab.
    EXPECT_EQ(findDuplicateRows(model, CellRange{1, 1, 6, 1}, false, true, {1}).rows, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(findDuplicateRows(model, CellRange{1, 1, 6, 1}, false, false, {1}).rows,
              (std::vector<int32_t>{2, 3, 5, 6}));
    // Starting lower changes which cell is met first: here the number 12 comes before the text,
    // and in the next check the text in row 3 has no partner left, so only rows 5 and 6 go.
    EXPECT_EQ(findDuplicateRows(model, CellRange{2, 1, 6, 1}, false, true, {1}).rows, (std::vector<int32_t>{3}));
    EXPECT_EQ(findDuplicateRows(model, CellRange{3, 1, 6, 1}, false, false, {1}).rows, (std::vector<int32_t>{5, 6}));
}

TEST_F(DedupeTest, ColumnModeClosesUpOnlyTheSelectedColumns) {
    model.resize(8, 5);
    fillCells(model, {{"A1", "x", "1", "D1"},
                      {"A2", "y", "2", "D2"},
                      {"A3", "x", "1", "D3"},
                      {"A4", "y", "2", "D4"},
                      {"A5", "z", "3", "D5"},
                      {"A6", "w", "4", "D6"}});
    const ModelSnapshot before(model);
    // With the first option off and a block selected, only columns 2 and 3 move. Rows 3 and 4
    // repeat rows 1 and 2, so z and w rise two places and leave two empty places at the bottom of
    // the block. Columns 1 and 4 stay put, and the table keeps its 8 rows.
    dedupe(cellBlock(1, 2, 6, 3), DuplicateChoice{false, false, false, {2, 3}});
    EXPECT_EQ(u8(message), "已删除：2个重复项，保留：4个唯一值。");
    EXPECT_EQ(textsOf(model, 1, 1, 7, 4), (TextGrid{{"A1", "x", "1", "D1"},
                                                    {"A2", "y", "2", "D2"},
                                                    {"A3", "z", "3", "D3"},
                                                    {"A4", "w", "4", "D4"},
                                                    {"A5", "", "", "D5"},
                                                    {"A6", "", "", "D6"},
                                                    {"", "", "", ""}}));
    EXPECT_EQ(model.rowCount(), 8);
    manager.undo();
    EXPECT_EQ(ModelSnapshot(model), before);
}

TEST_F(DedupeTest, UndoBringsDeletedRowsBackWithHeightAndHiddenState) {
    model.resize(7, 3);
    fillCells(model, {{"k", "1"}, {"a", "2"}, {"k", "3"}, {"a", "4"}, {"b", "5"}});
    // Column 0 of a row carries the row's own settings, here its height and its hidden flag. Rows
    // 3 and 4 are the ones deleted, so undo has to restore both settings.
    model.setInteger(3, 0, 44);  // height of a row that goes
    model.setFlag(4, 0, 1);      // and a hidden one
    // No other cell holds this text, so deleting the row drops its last use and undo has to bring
    // the text itself back as well.
    model.setText(3, 2, u"only here");
    const ModelSnapshot before(model);
    // The whole-row option is off, but with the whole table selected the rows go all the same:
    // column 1 is left with four entries, not six. The empty sixth row has an empty key of its
    // own, which makes the fourth value kept.
    dedupe(wholeTable(), DuplicateChoice{false, false, false, {1}});
    EXPECT_EQ(column(1), (std::vector<std::string>{"k", "a", "b", ""}));
    EXPECT_EQ(u8(message), "已删除：2个重复项，保留：4个唯一值。");
    manager.undo();
    EXPECT_EQ(ModelSnapshot(model), before);
}

TEST_F(DedupeTest, NoDuplicatesChangesNothing) {
    model.resize(4, 2);
    fillCells(model, {{"a"}, {"b"}, {"c"}});
    dedupe(wholeColumns(1, 1), DuplicateChoice{true, false, false, {1}});
    EXPECT_EQ(u8(message), "已删除：0个重复项，保留：3个唯一值。");
    // The command was handed to the history like any other, but as it deletes nothing it must not
    // mark the table as modified.
    EXPECT_FALSE(manager.isModified());
}

TEST_F(DedupeTest, UntickingEveryColumnDeletesEveryRowButTheFirst) {
    model.resize(5, 2);
    fillCells(model, {{"a"}, {"b"}, {"c"}, {"d"}});
    // With no key column every row has the same empty key, so rows 2 to 4 count as repeats of row
    // 1.
    dedupe(wholeColumns(1, 1), DuplicateChoice{true, false, false, {}});
    EXPECT_EQ(column(1), (std::vector<std::string>{"a"}));
    EXPECT_EQ(u8(message), "已删除：3个重复项，保留：1个唯一值。");
}

TEST_F(DedupeTest, ASingleCellHasNoDuplicates) {
    model.resize(4, 2);
    fillCells(model, {{"a"}, {"a"}, {"a"}});
    // The selection is the active cell followed by the top, left, bottom and right bounds.
    // deleteDuplicates does not widen a single cell: it compares that one row and keeps it, though
    // the cells around it hold the same text. Widening is the work of selectionToDeduplicate.
    auto command = deleteDuplicates(model, Selection{2, 1, 2, 1, 2, 1}, DuplicateChoice{true, false, false, {1}});
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->isEmpty());
    EXPECT_EQ(command->deleted(), 0);
    EXPECT_EQ(command->kept(), 1);
    EXPECT_EQ(model.rowCount(), 4);
}

// The menu command with one cell selected works on that cell's column, from the first row down to
// the last one that holds anything in any column; other selections are taken as they are.
TEST_F(DedupeTest, ASingleCellStandsForItsColumnDownToTheLastRowInUse) {
    model.resize(9, 4);
    fillCells(model, {{"a", "x"}, {"b"}, {"a"}, {"", "", "far"}, {"b"}});
    struct Case {
        const char* name;
        Selection selection, scope;
    };
    // Row 5 is the last in use, so both single cells get rows 1 to 5, even in column 2 where only
    // row 1 holds anything. The active cell stays where it was, even at row 8, outside the new
    // bounds.
    const Case cases[] = {
        {"a cell in the data", Selection{2, 1, 2, 1, 2, 1}, Selection{2, 1, 1, 1, 5, 1}},
        {"a cell below the data", Selection{8, 2, 8, 2, 8, 2}, Selection{8, 2, 1, 2, 5, 2}},
        {"a block", cellBlock(1, 1, 3, 2), cellBlock(1, 1, 3, 2)},
        {"whole columns", wholeColumns(2, 2), wholeColumns(2, 2)},
    };
    for (const Case& c : cases) EXPECT_EQ(selectionToDeduplicate(model, c.selection), c.scope) << c.name;
    Table empty;
    empty.resize(3, 3);
    // With nothing in the table the range still covers row 1, so its bottom never comes before its
    // top.
    EXPECT_EQ(selectionToDeduplicate(empty, Selection{2, 2, 2, 2, 2, 2}), (Selection{2, 2, 1, 2, 1, 2}));

    // Rows a, b, a, (nothing in A), b: the second a and b go, the empty rows below stay.
    dedupe(selectionToDeduplicate(model, Selection{2, 1, 2, 1, 2, 1}), DuplicateChoice{true, false, false, {1}});
    // Row 4 is empty in column 1 but lies inside the range, so its empty key counts as the third
    // value kept, beside a and b.
    EXPECT_EQ(u8(message), "已删除：2个重复项，保留：3个唯一值。");
    EXPECT_EQ(model.rowCount(), 7);
}

TEST_F(DedupeTest, EmptyTablesAndLocksAreSafe) {
    // An empty table still gives a command, one with nothing to do; null is the answer for a
    // locked table. Callers have to tell the two apart.
    auto command = deleteDuplicates(model, wholeTable(), DuplicateChoice{true, true, false, {1}});
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->isEmpty());
    EXPECT_EQ(command->kept(), 0);
    model.resize(3, 2);
    model.setAttribute(AttrLocked, 1);
    EXPECT_EQ(deleteDuplicates(model, wholeTable(), DuplicateChoice{}), nullptr);
}

TEST_F(DedupeTest, TheKeyColumnListFollowsTheSelection) {
    model.resize(5, 30);
    fillCells(model, {{"a"}});
    // The last column in use sets the length of the list: the table has data columns up to 29, but
    // the list ends at 28.
    model.setText(3, 28, u"far");  // column AB
    struct ListCase {
        Selection selection;
        std::vector<int32_t> ticked;
        bool selectAll;  // ticked when every column is
    };
    // The selection only decides which columns are ticked, not which are listed. Column 29 of the
    // third case is not in the list and drops out, leaving {27, 28}, and a selection of whole rows
    // ticks nothing.
    const std::vector<ListCase> cases = {
        {wholeTable(), [] { std::vector<int32_t> all; for (int32_t c = 1; c <= 28; ++c) all.push_back(c); return all; }(),
         true},
        {wholeColumns(2, 3), {2, 3}, false},
        {cellBlock(1, 27, 2, 29), {27, 28}, false},
        {cellBlock(1, 1, 2, 28), [] { std::vector<int32_t> all; for (int32_t c = 1; c <= 28; ++c) all.push_back(c); return all; }(),
         true},
        {wholeRows(1, 2), {}, false},
    };
    for (const ListCase& c : cases) {
        const std::vector<ValueItem> items = keyColumnItems(model, c.selection);
        // Item 0 is the entry for all columns and item n stands for column n, hence 28 + 1.
        // tickedColumns leaves item 0 out of its result.
        ASSERT_EQ(items.size(), 29u);
        EXPECT_EQ(items[0].checked, c.selectAll);
        EXPECT_EQ(tickedColumns(items), c.ticked);
    }
    // The header's name goes beside the letters when there is one.
    EXPECT_EQ(u8(keyColumnText(ValueItem{true, 2, 0, 0}, u"价格")), "B（价格）");
    EXPECT_EQ(u8(keyColumnText(ValueItem{true, 2, 0, 0}, u"")), "B");
    // The header is looked for in the first row of the selected block, here row 3; whole columns
    // start at row 1.
    EXPECT_EQ(keyColumnHeaderRow(model, cellBlock(3, 2, 4, 3)), 3);
    EXPECT_EQ(keyColumnHeaderRow(model, wholeColumns(2, 2)), 1);
    const std::vector<ValueItem> items = keyColumnItems(model, wholeTable());
    EXPECT_EQ(u8(keyColumnText(items[0])), "全选");
    EXPECT_EQ(u8(keyColumnText(items[1])), "A");
    EXPECT_EQ(u8(keyColumnText(items[26])), "Z");
    EXPECT_EQ(u8(keyColumnText(items[28])), "AB");
}


// A generated table, large enough for the copy of the deleted rows to be shared by two threads,
// gives the same rows, message, undo and redo with the work kept to one thread.
TEST(DedupeThreads, OneThreadAndTwoAgree) {
    // The columns include column 0, so four of them hold data. With at most 20,000 different keys,
    // at least 50,000 of the 70,000 rows are repeats.
    constexpr int32_t kRows = 70'000, kCols = 5;
    // The fixed seed makes every call build the same table, which the comparisons below depend on.
    // Each row draws from one sequence, so adding or dropping a draw changes all the values after
    // it.
    auto generate = [](Table& model) {
        std::mt19937 random(5);
        model.resize(kRows + 1, kCols);
        for (int32_t r = 1; r <= kRows; ++r) {
            model.setValueText(r, 1, u16("k" + std::to_string(random() % 20'000)));  // the key: many repeats
            if (random() % 4) model.setNumber(r, 2, double(random() % 1000) / 8);
            if (random() % 3) model.setValueText(r, 3, u16("only" + std::to_string(r)));  // texts no other row has
            model.setValueText(r, 4, random() % 5 ? u16(std::to_string(random() % 50)) : u"");
        }
    };
    // The snapshots are optional because each is taken at its own moment: after the deletion,
    // after undo and after redo.
    struct Outcome {
        std::u16string message;
        std::optional<ModelSnapshot> done, undone, redone;
    };
    // `held` lives until the lambda returns, so building the table, the deletion, undo and redo
    // all run under the same thread limit.
    auto run = [&](bool oneThread) {
        std::optional<second_thread::HoldBack> held;
        if (oneThread) held.emplace();
        Table model;
        generate(model);
        CommandHistory manager;
        auto command = deleteDuplicates(model, Selection{0, 0, 0, 0, 0, 0}, DuplicateChoice{true, false, false, {1}});
        EXPECT_NE(command, nullptr);
        Outcome outcome;
        outcome.message = duplicateResultText(command->deleted(), command->kept());
        manager.execute(std::move(command));
        outcome.done.emplace(model);
        manager.undo();
        outcome.undone.emplace(model);
        manager.redo();
        outcome.redone.emplace(model);
        return outcome;
    };
    // A further copy that no command touches, to compare the undone tables with.
    Table original;
    generate(original);
    const Outcome one = run(true), two = run(false);
    EXPECT_EQ(u8(one.message), u8(two.message));
    // Shows that the deletion changed something; without it, two runs that both did nothing would
    // pass the checks below.
    EXPECT_FALSE(*two.done == ModelSnapshot(original));
    EXPECT_TRUE(*one.done == *two.done);
    EXPECT_TRUE(*two.undone == ModelSnapshot(original));
    EXPECT_TRUE(*one.undone == ModelSnapshot(original));
    EXPECT_TRUE(*one.redone == *two.redone);
    EXPECT_TRUE(*two.redone == *two.done);
}

// The command-line tool deletes without keeping undo: the same table, bytes saved and message as the
// undoable command, on generated tables with numbers, texts, empties, repeats and hidden rows.
TEST(DedupeWithoutUndo, GivesTheSameTableAndBytesAsTheUndoableCommand) {
    // `distinctKeys` is used as a divisor and must be at least 1. The smaller it is against
    // `rows`, the more repeats there are.
    struct Case {
        std::string name;
        int32_t rows;
        unsigned distinctKeys;
        bool header, matchCase;
        std::vector<int32_t> keyColumns;
    };
    // In the case without duplicates the key is column 3, whose texts carry the row number and so
    // cannot repeat.
    const std::vector<Case> cases = {
        {"one text key, many repeats", 300, 40, false, false, {1}},
        {"a header row", 300, 40, true, false, {1}},
        {"case matters", 300, 40, false, true, {1}},
        {"a number key beside a text key", 300, 25, false, false, {2, 1}},
        {"an often empty key", 300, 3, true, false, {4}},
        {"no key column", 50, 1, false, false, {}},
        {"no duplicates", 30, 1'000'000, false, false, {3}},
        {"big enough for two threads", 70'000, 20'000, false, false, {1}},
    };
    constexpr int32_t kCols = 5;
    auto generate = [](Table& model, const Case& c) {
        std::mt19937 random(11);
        model.resize(c.rows + 1, kCols);
        for (int32_t r = 1; r <= c.rows; ++r) {
            const unsigned key = random() % c.distinctKeys;
            // Keys come in pairs that differ only in case: 6 gives k3 and 7 gives K3. They are
            // duplicates when case is ignored and different values when it matters, so both
            // settings of the option have an effect.
            model.setValueText(r, 1, u16((key % 2 ? "K" : "k") + std::to_string(key / 2)));
            if (random() % 4) model.setNumber(r, 2, double(random() % c.distinctKeys) / 8);
            model.setValueText(r, 3, u16("only" + std::to_string(r)));
            model.setValueText(r, 4, random() % 3 ? u16(std::to_string(random() % c.distinctKeys)) : u"");
            if (random() % 7 == 0) model.setFlag(r, 0, 1);  // hidden rows go or stay as any other
        }
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DuplicateChoice choice{true, c.header, c.matchCase, c.keyColumns};
        // Deleting changes the table, so each way gets its own copy, generated from the same seed.
        Table undoable, once;
        generate(undoable, c);
        generate(once, c);
        CommandHistory manager;
        auto kept = deleteDuplicates(undoable, Selection{0, 0, 0, 0, 0, 0}, choice);
        auto none = deleteDuplicates(once, Selection{0, 0, 0, 0, 0, 0}, choice, DuplicateUndo::None);
        ASSERT_NE(kept, nullptr);
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(u8(duplicateResultText(kept->deleted(), kept->kept())),
                  u8(duplicateResultText(none->deleted(), none->kept())));
        // Must come before the next step, which moves `kept` away and leaves it null.
        EXPECT_EQ(kept->isEmpty(), none->isEmpty());
        manager.execute(std::move(kept));
        // A command without undo does not go through the history; it is executed directly, and
        // only when there is something to delete.
        if (!none->isEmpty()) none->execute();
        EXPECT_TRUE(ModelSnapshot(undoable) == ModelSnapshot(once));
        const std::u16string undoablePath = dir.file("undoable.csv"), oncePath = dir.file("once.csv");
        ASSERT_TRUE(writeDelimited(undoable, undoablePath, u','));
        ASSERT_TRUE(writeDelimited(once, oncePath, u','));
        // The saved bytes are compared as well as the snapshots, since the file is what the user
        // of the tool receives.
        EXPECT_EQ(TempDir::read(undoablePath), TempDir::read(oncePath));
    }
}


// Deleting most of a large table read from a file, without undo, counts the texts the rows let go
// of on two threads: one thread and two leave the same table (the pool's counts included) and save
// the same bytes, on files of several shapes.
TEST(DedupeThreads, DeletingWithoutUndoOnOneThreadAndTwoAgreeOnFiles) {
    struct Case {
        std::string name;
        unsigned distinctKeys;
        bool header, matchCase;
        std::vector<int32_t> keyColumns;
        bool hiddenRows;
    };
    // The cases vary the share of deleted rows, the kind of the key cells, the header and hidden
    // rows, as each changes which texts lose uses and how many.
    const std::vector<Case> cases = {
        {"many duplicates", 300, false, false, {1}, false},
        {"few duplicates", 60'000, false, false, {1}, false},
        {"a header row, case matters", 2'000, true, true, {1}, false},
        {"a number key beside a text key", 500, true, false, {2, 1}, false},
        {"numbers and texts mixed, hidden rows", 1'000, false, false, {3}, true},
        {"a number key, often empty", 1'000, false, false, {2}, false},
    };
    constexpr int32_t kRows = 70'000;
    auto csvOf = [](const Case& c) {
        std::mt19937 random(23);
        std::string file = c.header ? "key,amount,word,note\n" : "";
        for (int32_t r = 1; r <= kRows; ++r) {
            const unsigned key = random() % c.distinctKeys;
            file += (key % 2 ? "K" : "k") + std::to_string(key / 2) + ",";
            file += random() % 4 ? std::to_string(random() % 200) + "." + std::to_string(random() % 10) : "";
            const unsigned word = random() % c.distinctKeys;
            // A word that divides by 3 is written as bare digits and the others get a w in front:
            // 6 gives "6" and 7 gives "w7". Column 3 therefore mixes numbers and texts, which the
            // case keyed on it needs.
            file += "," + (word % 3 ? "w" + std::to_string(word) : std::to_string(word)) + ",";
            file += random() % 3 ? "only" + std::to_string(r) : "";
            file += "\n";
        }
        return file;
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written once per case and read by both runs, so any difference between them comes from
        // the deletion and not from the input.
        const std::u16string path = dir.write("shape.csv", csvOf(c));
        auto run = [&](bool oneThread, const std::u16string& savedPath) {
            std::optional<second_thread::HoldBack> held;
            if (oneThread) held.emplace();
            Table model;
            EXPECT_TRUE(openTableFile(model, path, nullptr, nullptr));
            if (c.hiddenRows)
                for (int32_t r = 1; r < model.rowCount(); r += 7) {
                    // Rows 1, 8, 15 and so on get the flag and are entered in the filter's set as
                    // well. The two must name the same rows here, because the check after the
                    // deletion compares them.
                    model.setFlag(r, 0, 1);
                    model.filterState().columns[cellKey(1, 3)].insert(r);  // hidden by a filter on C
                }
            auto command = deleteDuplicates(model, Selection{0, 0, 0, 0, 0, 0},
                                            DuplicateChoice{true, c.header, c.matchCase, c.keyColumns},
                                            DuplicateUndo::None);
            EXPECT_NE(command, nullptr);
            if (command && !command->isEmpty()) command->execute();
            EXPECT_TRUE(saveTableFile(model, savedPath));
            // Every text left is counted once for each cell that names it, and no other stays.
            std::map<TextKey, uint64_t> named;
            // Starts at row 0 and column 0, since those cells can hold texts too and their uses
            // count in the pool.
            for (int32_t r = 0; r < model.rowCount(); ++r)
                for (int32_t col = 0; col < model.colCount(); ++col)
                    if (const CellRecord& cell = model.cellAt(r, col); cell.holdsText() && cell.key()) ++named[cell.key()];
            std::map<TextKey, uint64_t> counted;
            model.texts().forEach([&](TextKey key, std::string_view stored) { counted[key] = TextPool::countOf(stored); });
            // Comparing whole maps catches both errors: a wrong count for a text still in use, and
            // a text left in the pool that no cell names.
            EXPECT_TRUE(named == counted);
            // The filter hides the rows it hid before, where they went: the rows flagged hidden.
            if (c.hiddenRows) {
                const std::unordered_set<int32_t>& filtered = model.filterState().columns[cellKey(1, 3)];
                const std::vector<int32_t> flagged = hiddenRows(model);
                EXPECT_TRUE(filtered == std::unordered_set<int32_t>(flagged.begin(), flagged.end()));
            }
            // The table ends with the lambda, so its state is handed out as copies for the
            // comparison of the two runs.
            return std::make_pair(ModelSnapshot(model), model.filterState());
        };
        // Each run saves to its own file, so the second does not overwrite the first before the
        // bytes are compared.
        const std::u16string byOne = dir.file("by-one.csv"), byTwo = dir.file("by-two.csv");
        const auto one = run(true, byOne), two = run(false, byTwo);
        // Makes sure that rows really went, as two runs that deleted nothing would agree as well.
        EXPECT_LT(two.first.rows, kRows);
        EXPECT_TRUE(one.first == two.first);
        EXPECT_TRUE(one.second == two.second);
        // The filter entry must outlive the deletion where rows were hidden, and none may appear
        // where there was no filter.
        EXPECT_EQ(two.second.columns.empty(), !c.hiddenRows);
        EXPECT_TRUE(TempDir::read(byOne) == TempDir::read(byTwo));  // (megabytes: not printed)
    }
}

}  // namespace
