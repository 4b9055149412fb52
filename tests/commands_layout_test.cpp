// Delete, clear, insert, hiding, sizes, fitting, table size and attributes as undoable commands.
#include "CommandFixtures.h"
#include "ModelSnapshot.h"
#include "commands/SetAttribute.h"
#include "commands/DeleteCells.h"
#include "commands/InsertCells.h"
#include "commands/SetTableSize.h"
#include "commands/SetVisibility.h"
#include "commands/SetSizes.h"
#include "commands/CommandHistory.h"

#include <gtest/gtest.h>

namespace {

// A 10-column table with a value in every data cell of its first rows, some widths, heights and
// hidden flags, and a manager that counts layout refreshes.
struct LayoutTest : ::testing::Test {
    Table model;
    CommandHistory manager;
    int refreshes = 0;

    LayoutTest() {
        // Row 0 and column 0 hold the widths, heights and hidden flags, so the data cells are rows
        // 1 to 11 and columns 1 to 9. The loop below stops at row 10 and leaves row 11 empty for
        // the tests that need cells without content.
        model.resize(12, 10);
        for (int32_t r = 1; r <= 10; ++r)
            for (int32_t c = 1; c <= 9; ++c)
                model.setText(r, c, u16("r" + std::to_string(r) + "c" + std::to_string(c)));
        // An integer and a fraction replace two of the texts, so the snapshots compare more than
        // one kind of cell.
        model.setInteger(3, 1, 33);
        model.setNumber(4, 2, 4.5);
        model.setInteger(0, 4, 120);  // column 4 width
        model.setFlag(0, 5, 1);       // column 5 hidden
        model.setInteger(6, 0, 40);   // row 6 height
        model.setFlag(7, 0, 1);       // row 7 hidden
        manager.setCommandCallback([this] { ++refreshes; });
    }

    template <class Command>
    void run(std::unique_ptr<Command> command) {
        manager.execute(std::move(command));
    }
    // Runs the command, then checks that undo gives back the table exactly and redo the result.
    template <class Command>
    void runUndoRedo(std::unique_ptr<Command> command) {
        // The helper ends after the redo, so a test goes on with the command applied and one more
        // undo() takes it back. The ASSERT lines leave only this helper when they fail; the
        // calling test runs on.
        const ModelSnapshot before(model);
        run(std::move(command));
        const ModelSnapshot after(model);
        ASSERT_TRUE(manager.undo());
        EXPECT_EQ(ModelSnapshot(model), before);
        ASSERT_TRUE(manager.redo());
        EXPECT_EQ(ModelSnapshot(model), after);
    }
};

// Row 11 has no content, so the snapshot stays equal throughout, yet the command is recorded and
// marks the document modified. That differs from the empty commands further down, which leave
// isModified() false.
TEST_F(LayoutTest, ClearOfEmptyCellsIsStillACommand) {
    const ModelSnapshot before(model);
    run(clearSelection(model, cellBlock(11, 1, 11, 9)));
    EXPECT_TRUE(manager.isModified());
    EXPECT_EQ(ModelSnapshot(model), before);
    manager.undo();
    EXPECT_EQ(ModelSnapshot(model), before);
    manager.redo();
    EXPECT_EQ(ModelSnapshot(model), before);
    EXPECT_EQ(refreshes, 0);
}

// Clear takes the content only: the flag of a data cell, the hidden flag of row 7 and the width of
// column 4 stay, and the table keeps its 12 rows. A delete of the same cells would reset the flag
// byte as well.
TEST_F(LayoutTest, ClearEmptiesCellsAndKeepsFlags) {
    model.setFlag(2, 2, 9);
    runUndoRedo(clearSelection(model, wholeTable()));
    EXPECT_EQ(model.rowCount(), 12);
    EXPECT_EQ(textAt(model, 1, 1), "");
    EXPECT_EQ(model.cellAt(2, 2).flag(), 9);
    EXPECT_EQ(model.cellAt(7, 0).flag(), 1);
    EXPECT_EQ(model.getInteger(0, 4), 120);
    EXPECT_EQ(refreshes, 0);
}

// Deleting everything also removes row 0 and column 0, which leaves 0 by 0 and no text bytes. The
// undo therefore has to bring back the sizes and flags too.
TEST_F(LayoutTest, DeleteWholeTableAndUndoRestoresEverything) {
    const ModelSnapshot before(model);
    run(deleteSelection(model, wholeTable()));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.colCount(), 0);
    EXPECT_EQ(model.textBytes(), 0);
    manager.undo();
    // Sizes and hidden flags come back with the cells.
    EXPECT_EQ(ModelSnapshot(model), before);
    // One refresh comes from the execute and one from the undo.
    EXPECT_EQ(refreshes, 2);
}

TEST_F(LayoutTest, DeleteColumnsAndUndoPutsThemBack) {
    // Columns 3 to 5 include the width of column 4 and the hidden flag of column 5, so the command
    // must keep the header cells with the data. Three of 10 columns go, which leaves 7, and old
    // column 6 becomes column 3.
    runUndoRedo(deleteSelection(model, wholeColumns(3, 5)));
    EXPECT_EQ(model.colCount(), 7);
    EXPECT_EQ(textAt(model, 1, 3), "r1c6");
    manager.undo();
    EXPECT_EQ(textAt(model, 1, 3), "r1c3");
    EXPECT_EQ(model.getInteger(0, 4), 120);
    EXPECT_EQ(model.cellAt(0, 5).flag(), 1);
}

// Four rows go, 12 - 4 = 8, and old row 9 moves up to row 5. The cut takes in the height of row 6
// and the hidden flag of row 7, which the snapshot in runUndoRedo checks after the undo.
TEST_F(LayoutTest, DeleteRowsAndUndoPutsThemBack) {
    runUndoRedo(deleteSelection(model, wholeRows(5, 8)));
    EXPECT_EQ(model.rowCount(), 8);
    EXPECT_EQ(textAt(model, 5, 1), "r9c1");
}

// A block has no whole rows or columns to take out, so nothing moves: r2c4 stays beside the
// emptied cells. Unlike clear, this delete wipes the flag 9 set here.
TEST_F(LayoutTest, DeleteOfABlockEmptiesItsCells) {
    model.setFlag(2, 2, 9);
    runUndoRedo(deleteSelection(model, cellBlock(2, 2, 3, 3)));
    EXPECT_TRUE(model.cellAt(2, 2).isAllZero());  // flag byte too
    EXPECT_EQ(model.rowCount(), 12);
    EXPECT_EQ(textAt(model, 2, 4), "r2c4");
}

// Row 11 exists, but the range 11 to 40 is not cut down to it: the row count stays at 12 and the
// undo has nothing to add.
TEST_F(LayoutTest, DeletePastTheTableRemovesNothing) {
    const ModelSnapshot before(model);
    run(deleteSelection(model, wholeRows(11, 40)));
    EXPECT_EQ(model.rowCount(), 12);
    manager.undo();
    EXPECT_EQ(ModelSnapshot(model), before);
}

// The last argument decides how many lines go in, not the size of the selection: five rows are
// selected and two are inserted. 12 + 2 = 14, and old row 5 ends up at row 7.
TEST_F(LayoutTest, InsertGoesBeforeTheFirstSelectedLine) {
    runUndoRedo(insertAtSelection(model, wholeRows(5, 9), 2));
    EXPECT_EQ(model.rowCount(), 14);
    EXPECT_EQ(textAt(model, 5, 1), "");
    EXPECT_EQ(textAt(model, 6, 1), "");
    EXPECT_EQ(textAt(model, 7, 1), "r5c1");
    // Takes the two rows out again, so the column insert below starts from the fixture's table.
    manager.undo();
    EXPECT_EQ(textAt(model, 5, 1), "r5c1");

    runUndoRedo(insertAtSelection(model, wholeColumns(2, 2), 1));
    EXPECT_EQ(model.colCount(), 11);
    EXPECT_EQ(textAt(model, 1, 3), "r1c2");
}

// A block or the whole table does not say whether rows or columns are meant, so the builder
// returns null. A count of 0, or a table without cells, gives a command that changes nothing
// instead; callers have to tell the two results apart.
TEST_F(LayoutTest, InsertNeedsWholeRowsOrColumns) {
    EXPECT_EQ(insertAtSelection(model, cellBlock(2, 2, 3, 3), 1), nullptr);
    EXPECT_EQ(insertAtSelection(model, wholeTable(), 1), nullptr);
    run(insertAtSelection(model, wholeRows(2, 2), 0));
    EXPECT_FALSE(manager.isModified());
    Table empty;
    EXPECT_TRUE(insertAtSelection(empty, wholeRows(1, 1), 1)->isEmpty());
}

// Row 50 lies beyond the 12 rows, and the three new rows still bring the count to just 15. The
// undo must remove them from where they were really put, not from row 50.
TEST_F(LayoutTest, InsertPastTheEndIsUndoneWhereItWent) {
    runUndoRedo(insertAtSelection(model, wholeRows(50, 50), 3));
    EXPECT_EQ(model.rowCount(), 15);
}

TEST_F(LayoutTest, HideRecordsOnlyWhatChanges) {
    auto hide = setVisibility(model, wholeColumns(4, 6), true);
    // This has to be read before the move below, which gives the command away.
    ASSERT_EQ(hide->flags().size(), 2u);  // column 5 is hidden already
    runUndoRedo(std::move(hide));
    EXPECT_EQ(model.cellAt(0, 4).flag(), 1);
    EXPECT_EQ(model.cellAt(0, 6).flag(), 1);
    EXPECT_EQ(model.getInteger(0, 4), 120);

    // Of rows 6 to 8 only row 7 was hidden, so it is the one that changes.
    runUndoRedo(setVisibility(model, wholeRows(6, 8), false));
    EXPECT_EQ(model.cellAt(7, 0).flag(), 0);

    EXPECT_TRUE(setVisibility(model, cellBlock(1, 1, 2, 2), true)->isEmpty());
    EXPECT_TRUE(setVisibility(model, wholeTable(), true)->isEmpty());
    // Hiding what is hidden already changes nothing and leaves the document as it was.
    manager.markSaved();
    // The commands above had already modified the document, so only the save mark just set lets
    // the next check show the effect of this one command.
    run(setVisibility(model, wholeColumns(5, 5), true));
    EXPECT_FALSE(manager.isModified());
}

// Unhide over the whole table (Ctrl+A or the corner button) shows every hidden row and column, and
// keeps their sizes; other selections unhide only what they cover.
TEST_F(LayoutTest, UnhideOfTheWholeTableShowsEveryHiddenRowAndColumn) {
    model.setFlag(0, 9, 1);  // column 9 and row 10 hidden as well
    model.setFlag(10, 0, 1);
    struct Case {
        const char* name;
        Selection selection;
        std::vector<int32_t> rowsHidden, columnsHidden;  // after the unhide
    };
    // The fixture hides row 7 and column 5, and the two lines above add row 10 and column 9. The
    // block reaches over all the data cells and still unhides nothing; rows 1 to 8 free row 7 but
    // not row 10, and columns 1 to 6 free column 5 but not column 9.
    const Case cases[] = {
        {"whole table", wholeTable(), {}, {}},
        {"a block of cells", cellBlock(1, 1, 12, 10), {7, 10}, {5, 9}},
        {"whole rows", wholeRows(1, 8), {10}, {5, 9}},
        {"whole columns", wholeColumns(1, 6), {7, 10}, {9}},
    };
    for (const Case& c : cases) {
        run(setVisibility(model, c.selection, false));
        std::vector<int32_t> rows, columns;
        for (int32_t r = 1; r < model.rowCount(); ++r)
            if (model.isRowHidden(r)) rows.push_back(r);
        for (int32_t col = 1; col < model.colCount(); ++col)
            if (model.isColumnHidden(col)) columns.push_back(col);
        EXPECT_EQ(rows, c.rowsHidden) << c.name;
        EXPECT_EQ(columns, c.columnsHidden) << c.name;
        EXPECT_EQ(model.getInteger(6, 0), 40) << c.name;
        // Each case must start from the same four hidden lines, so the unhide is undone and the
        // flags are checked before the next one.
        manager.undo();
        EXPECT_TRUE(model.isRowHidden(7) && model.isRowHidden(10) && model.isColumnHidden(5) && model.isColumnHidden(9))
            << c.name;
    }
    // With nothing hidden there is nothing to do.
    run(setVisibility(model, wholeTable(), false));
    EXPECT_TRUE(setVisibility(model, wholeTable(), false)->isEmpty());
}

// The flag after the selection says whether rows are meant, followed by the dragged line and its
// new size. Column 4 lies within 2 to 6, so all five take 90; column 8 lies outside, so it alone
// takes 70 and column 7 keeps 0.
TEST_F(LayoutTest, BorderDragSetsTheSelectedColumnsOrOnlyTheDraggedOne) {
    runUndoRedo(setSizes(model, wholeColumns(2, 6), false, 4, 90));
    for (int32_t c = 2; c <= 6; ++c) EXPECT_EQ(model.getInteger(0, c), 90) << c;
    EXPECT_EQ(model.cellAt(0, 5).flag(), 1);  // still hidden
    runUndoRedo(setSizes(model, wholeColumns(2, 6), false, 8, 70));
    EXPECT_EQ(model.getInteger(0, 8), 70);
    EXPECT_EQ(model.getInteger(0, 7), 0);
    runUndoRedo(setSizes(model, wholeRows(2, 4), true, 3, 25));
    EXPECT_EQ(model.getInteger(4, 0), 25);
    // Columns 2 to 6 are 90 already, so there is nothing to record.
    EXPECT_TRUE(setSizes(model, wholeColumns(2, 6), false, 4, 90)->isEmpty());
}

// Widths and heights are restored by separate commands, widths first, so one undo brings back only
// the height of row 6 and a second one the width of column 4.
TEST_F(LayoutTest, RestoreSizesOfTheWholeTableIsTwoCommands) {
    auto commands = restoreSizes(model, wholeTable());
    ASSERT_EQ(commands.size(), 2u);
    for (auto& command : commands) run(std::move(command));
    EXPECT_EQ(model.getInteger(0, 4), 0);
    EXPECT_EQ(model.getInteger(6, 0), 0);
    manager.undo();
    EXPECT_EQ(model.getInteger(6, 0), 40);
    EXPECT_EQ(model.getInteger(0, 4), 0);
    manager.undo();
    EXPECT_EQ(model.getInteger(0, 4), 120);
    // A block has no sizes of its own and gives no commands, while whole rows give just the one
    // for heights.
    EXPECT_TRUE(restoreSizes(model, cellBlock(1, 1, 3, 3)).empty());
    EXPECT_EQ(restoreSizes(model, wholeRows(6, 6)).size(), 1u);
}

// The width is stored as a fraction, not an integer. An undo that wrote back a rounded 64 would
// fail the snapshot comparison in runUndoRedo.
TEST_F(LayoutTest, UndoOfASizeGivesBackTheVeryRecord) {
    model.setNumber(0, 2, 64.5);  // as a workbook import leaves it
    runUndoRedo(setSizes(model, wholeColumns(2, 2), false, 2, 100));
    EXPECT_EQ(model.getInteger(0, 2), 100);
}

TEST_F(LayoutTest, FitToTheWidestLineAndTheMostLines) {
    FixedWidthMeasurer measurer;
    model.setText(2, 2, u"a much longer\nline");
    model.setText(3, 3, u"汉字");
    model.setText(4, 4, u"1\n2\n3");
    // The empty selection leaves the range 2 to 3 to decide which columns are fitted.
    runUndoRedo(fitColumnWidths(model, Selection{}, 2, 3, measurer));
    // The longest line counts, not the whole text: "a much longer" has 13 characters of 7 pixels,
    // plus 5, which makes 96.
    EXPECT_EQ(model.getInteger(0, 2), 13 * 7 + 5);
    EXPECT_EQ(model.getInteger(0, 3), 5 * 7 + 5);  // "r10c3" is wider than two 14-pixel characters
    runUndoRedo(fitRowHeights(model, Selection{}, 4, 4, measurer));
    // Row 4 has one cell of three lines, so 3 * 15 + 3 = 48.
    EXPECT_EQ(model.getInteger(4, 0), 3 * 15 + 3);
}

TEST_F(LayoutTest, FitOfAnEmptyColumnGoesBackToTheDefault) {
    FixedWidthMeasurer measurer;
    model.setInteger(0, 9, 100);
    model.setInteger(11, 0, 30);
    // Starting at row 1 spares the width in row 0, which the fit has to reset itself. Row 11 needs
    // no such loop, as the fixture leaves it empty.
    for (int32_t r = 1; r < model.rowCount(); ++r) model.setText(r, 9, u"");
    runUndoRedo(fitColumnWidths(model, Selection{}, 9, 9, measurer));
    EXPECT_EQ(model.getInteger(0, 9), 0);
    runUndoRedo(fitRowHeights(model, Selection{}, 11, 11, measurer));
    EXPECT_EQ(model.getInteger(11, 0), 0);
}

TEST_F(LayoutTest, AddRowsAndUndo) {
    Table table;
    table.resize(300, 26);
    CommandHistory commands;
    commands.execute(setTableSize(table, Selection{}, table.rowCount() + 300, table.colCount()));
    EXPECT_EQ(table.rowCount(), 600);
    commands.undo();
    EXPECT_EQ(table.rowCount(), 300);
    EXPECT_EQ(table.colCount(), 26);
}

TEST_F(LayoutTest, UndoOfAShrinkBringsTheCutCellsBack) {
    runUndoRedo(setTableSize(model, Selection{}, 5, 4));
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.colCount(), 4);
    runUndoRedo(setTableSize(model, Selection{}, 0, 4));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(setTableSize(model, Selection{}, -1, 4), nullptr);
    Table empty;
    EXPECT_TRUE(setTableSize(empty, Selection{}, 5, 0)->isEmpty());
}

TEST_F(LayoutTest, AlternateRowsToggleAlsoWhileLocked) {
    model.setAttribute(AttrLocked, 1);
    runUndoRedo(toggleAlternateRows(model, Selection{}));
    EXPECT_EQ(model.attribute(AttrAltRowColours), 1);
    // The command is built from the current value, so this second toggle goes from 1 to 0 and its
    // undo returns to 1.
    run(toggleAlternateRows(model, Selection{}));
    EXPECT_EQ(model.attribute(AttrAltRowColours), 0);
    manager.undo();
    EXPECT_EQ(model.attribute(AttrAltRowColours), 1);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(LayoutTest, AttributeValuesCanStandForTexts) {
    // A number, then a text, then a number again: every step and its undo leave the pool exact.
    auto named = std::make_unique<SetAttribute>(model, Selection{});
    // The attribute's value is a text key here: the text goes into the command's own pool, and the
    // key is stored as the number.
    named->newValues[20] = static_cast<int64_t>(named->newTexts.add(u"named"));
    named->oldValues[20] = 0;
    runUndoRedo(std::move(named));
    const TextKey key = static_cast<TextKey>(model.attribute(20));
    EXPECT_EQ(model.textOf(key), u"named");

    auto renamed = std::make_unique<SetAttribute>(model, Selection{});
    renamed->newValues[20] = static_cast<int64_t>(renamed->newTexts.add(u"renamed"));
    // The old key needs its bytes kept beside it. Once the model drops the text, the undo can only
    // rebuild it from what the command holds.
    renamed->oldValues[20] = static_cast<int64_t>(key);
    renamed->oldTexts.keep(key, model.bytesOf(key));
    runUndoRedo(std::move(renamed));
    // The redo has replaced the attribute, so the old text must have no references left; a count
    // above 0 would mean a leaked reference in the pool.
    EXPECT_EQ(refCount(model, key), 0u);

    auto number = std::make_unique<SetAttribute>(model, Selection{});
    const TextKey current = static_cast<TextKey>(model.attribute(20));
    number->newValues[20] = 5;
    number->oldValues[20] = static_cast<int64_t>(current);
    number->oldTexts.keep(current, model.bytesOf(current));
    runUndoRedo(std::move(number));
    EXPECT_EQ(model.attribute(20), 5);
    EXPECT_EQ(refCount(model, current), 0u);
}

// Refusal is a null command, except that restoreSizes returns a list and so gives an empty one.
// Fitting still yields a command with content, and the test above shows the alternate row toggle
// getting through the lock too.
TEST_F(LayoutTest, LockedTableRefusesEveryBuilderButFitting) {
    model.setAttribute(AttrLocked, 1);
    FixedWidthMeasurer measurer;
    EXPECT_EQ(deleteSelection(model, wholeRows(1, 2)), nullptr);
    EXPECT_EQ(clearSelection(model, wholeTable()), nullptr);
    EXPECT_EQ(insertAtSelection(model, wholeRows(1, 1), 1), nullptr);
    EXPECT_EQ(setTableSize(model, Selection{}, 600, 26), nullptr);
    EXPECT_EQ(setVisibility(model, wholeColumns(1, 1), true), nullptr);
    EXPECT_EQ(setSizes(model, wholeColumns(1, 1), false, 1, 50), nullptr);
    EXPECT_TRUE(restoreSizes(model, wholeTable()).empty());
    EXPECT_FALSE(fitColumnWidths(model, Selection{}, 1, 1, measurer)->isEmpty());
}

TEST_F(LayoutTest, StructuralCommandsRefreshTheLayout) {
    struct Case {
        const char* name;
        // A function rather than a finished command, so that each one is built from the table as
        // it stands when its turn comes.
        std::function<std::unique_ptr<Command>()> build;
        int refreshes;  // on execute, and again on undo
    };
    const std::vector<Case> cases = {
        {"delete rows", [&] { return deleteSelection(model, wholeRows(2, 2)); }, 1},
        {"delete block", [&] { return deleteSelection(model, cellBlock(2, 2, 2, 2)); }, 1},
        {"clear", [&] { return clearSelection(model, cellBlock(2, 2, 2, 2)); }, 0},
        {"insert", [&] { return insertAtSelection(model, wholeColumns(2, 2), 1); }, 1},
        {"resize", [&] { return setTableSize(model, Selection{}, 20, 20); }, 1},
        {"hide", [&] { return setVisibility(model, wholeRows(2, 2), true); }, 1},
        {"sizes", [&] { return setSizes(model, wholeRows(2, 2), true, 2, 30); }, 1},
        {"attribute", [&] { return toggleAlternateRows(model, Selection{}); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counting starts afresh for each case, and the undo must add as many refreshes as the
        // execute did, hence the doubled number below.
        refreshes = 0;
        manager.execute(c.build());
        EXPECT_EQ(refreshes, c.refreshes);
        manager.undo();
        EXPECT_EQ(refreshes, 2 * c.refreshes);
    }
}

}  // namespace
