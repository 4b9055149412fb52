// The script runner: which cells run and in what order, the error blocks and the output window.
#include "ScriptFixtures.h"
#include "model/OutOfMemory.h"
#include "scripts/ScriptPlaces.h"

#include <gmock/gmock.h>

using ::testing::StartsWith;

namespace {

using RunnerTest = ScriptTest;

TEST_F(RunnerTest, TableWithoutScriptsClearsTheOutputAndShowsNothing) {
    output.append(u"left over from an earlier run");
    // The text would be a valid script; only the cell's kind keeps it from running.
    model.setText(1, 1, u"set(1, 2, 5)");
    runner.RunAllScripts();
    EXPECT_EQ(outputText(), "");
    EXPECT_EQ(output.timesShown(), 0);
    EXPECT_EQ(text(1, 2), "");
}

TEST_F(RunnerTest, EmptyScriptCellsAndTextCellsAreSkipped) {
    putScript(model, 1, 1, CellKind::ExprtkScript, "");
    model.setText(1, 2, u"1 +");  // not a script: would fail to compile
    runner.RunAllScripts();
    EXPECT_EQ(outputText(), "");
    // Skipping an empty script leaves the cell's kind alone, so it is still a script cell for the
    // user to fill in.
    EXPECT_EQ(kind(1, 1), CellKind::ExprtkScript);
}

TEST_F(RunnerTest, FailingScriptGivesOneBlockWithItsCellAndLanguage) {
    putScript(model, 3, 2, CellKind::ExprtkScript, "1 +");
    runner.RunAllScripts();
    const std::string out = outputText();
    EXPECT_THAT(out, StartsWith(errorBanner(3, 2, "Exprtk") + "Error("));
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out.substr(out.size() - 2), "\n\n");  // the error lines, then an empty line
    EXPECT_EQ(output.timesShown(), 1);
}

TEST_F(RunnerTest, TwoFailingCellsGiveTwoBlocksInRowMajorOrderAndOneShow) {
    // The cells are planted against the expected order. (1, 4) comes first by rows, while a walk
    // down the columns would reach (2, 1) first.
    putScript(model, 2, 1, CellKind::ExprtkScript, "2 +");
    putScript(model, 1, 4, CellKind::ExprtkScript, "1 +");
    runner.RunAllScripts();
    const std::string out = outputText();
    const size_t first = out.find(errorBanner(1, 4, "Exprtk"));
    const size_t second = out.find(errorBanner(2, 1, "Exprtk"));
    EXPECT_EQ(first, 0u);
    // Without this the comparison below would also pass when the second block is missing, since
    // npos is larger than any position.
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_EQ(output.timesShown(), 1);
}

TEST_F(RunnerTest, ErrorsOfOneCellDoNotStopTheRun) {
    putScript(model, 1, 1, CellKind::ExprtkScript, "1 +");
    putScript(model, 1, 2, CellKind::ExprtkScript, "set(2, 2, 7)");
    runner.RunAllScripts();
    EXPECT_EQ(text(2, 2), "7");
    EXPECT_THAT(outputText(), StartsWith(errorBanner(1, 1, "Exprtk")));
}

// Row 0 and column 0 lie outside the data, and neither way of running may start a script there,
// even when the selection covers the whole table.
TEST_F(RunnerTest, RowZeroAndColumnZeroNeverRun) {
    putScript(model, 0, 1, CellKind::ExprtkScript, "set(1, 1, 1)");
    putScript(model, 1, 0, CellKind::ExprtkScript, "set(1, 2, 1)");
    runner.RunAllScripts();
    selection = wholeTable();
    runner.RunSelectedScripts();
    EXPECT_EQ(text(1, 1), "");
    EXPECT_EQ(text(1, 2), "");
}

// Every cell of columns 1–4 holds a script that adds its column number to column 5 of its row.
struct SelectedRunTest : ScriptTest {
    SelectedRunTest() {
        for (int32_t r = 1; r < model.rowCount(); ++r)
            for (int32_t c = 1; c <= 4; ++c)
                putScript(model, r, c, CellKind::ExprtkScript,
                          "set(" + std::to_string(r) + ", 5, get(" + std::to_string(r) + ", 5) + " + std::to_string(c) + ")");
    }
    // Reads rows 1 to 9 as one list. Each value is the sum of the columns that ran in that row,
    // and a row where nothing ran stays empty. A script run twice would show as a sum too large.
    std::vector<std::string> columnFive() const {
        std::vector<std::string> values;
        for (int32_t r = 1; r < model.rowCount(); ++r) values.push_back(text(r, 5));
        return values;
    }
};

TEST_F(SelectedRunTest, WholeColumnsRunEveryDataRowOfThoseColumns) {
    selection = wholeColumns(2, 3);
    runner.RunSelectedScripts();
    // 2 + 3 = 5 in each of the nine data rows.
    EXPECT_EQ(columnFive(), std::vector<std::string>(9, "5"));
    EXPECT_EQ(kind(1, 1), CellKind::ExprtkScript);
    EXPECT_EQ(kind(9, 4), CellKind::ExprtkScript);
}

TEST_F(SelectedRunTest, WholeRowsRunEveryColumnOfThoseRows) {
    selection = wholeRows(2, 3);
    runner.RunSelectedScripts();
    // All four scripts ran in rows 2 and 3: 1 + 2 + 3 + 4 = 10.
    EXPECT_EQ(columnFive(), (std::vector<std::string>{"", "10", "10", "", "", "", "", "", ""}));
}

TEST_F(SelectedRunTest, BlockRunsOnlyItsCells) {
    // Rows 4 to 5 and columns 3 to 4, so each of the two rows gets 3 + 4 = 7.
    selection = cellBlock(4, 3, 5, 4);
    runner.RunSelectedScripts();
    EXPECT_EQ(columnFive(), (std::vector<std::string>{"", "", "", "7", "7", "", "", "", ""}));
}

// A negative start is not clipped to the table's edge: the rest of the block is disregarded and
// (1, 1) alone runs, which leaves a single 1 in row 1.
TEST_F(SelectedRunTest, NegativeSelectionStartRunsOnlyTheFirstCell) {
    selection = cellBlock(-1, 2, 5, 4);
    runner.RunSelectedScripts();
    EXPECT_EQ(columnFive(), (std::vector<std::string>{"1", "", "", "", "", "", "", "", ""}));
}

TEST_F(SelectedRunTest, BlockReachingFarBeyondTheTableRunsWhatLiesInside) {
    // The end must be cut to the table before anything is added to it, since INT32_MAX + 1
    // overflows. What remains is column 4 of rows 8 and 9.
    selection = cellBlock(8, 4, INT32_MAX, INT32_MAX);
    runner.RunSelectedScripts();
    EXPECT_EQ(columnFive(), (std::vector<std::string>{"", "", "", "", "", "", "", "4", "4"}));
}

TEST_F(SelectedRunTest, SelectionOnAnEmptyTableRunsNothing) {
    // With no rows and no columns there is not even a cell (1, 1) to fall back on, so both ways of
    // running must cope with an empty range.
    model.resize(0, 0);
    selection = wholeTable();
    runner.RunSelectedScripts();
    runner.RunAllScripts();
    EXPECT_EQ(outputText(), "");
}

TEST_F(RunnerTest, RunAllFollowsRowsAddedByAScript) {
    model.resize(3, 3);
    // The table grows through the host's resize; the test plants a script in the first new row,
    // which the run must still reach.
    ScriptHost& host = runner.exprtkContext().host;
    // The capture copies the host's function before the assignment replaces it. Calling
    // host.ResizeTable from inside the new function would call itself without end.
    host.ResizeTable = [this, resize = host.ResizeTable](int32_t rows, int32_t cols) {
        // Rows count from 0, so the old row count is also the index of the first new row: 3 here.
        const int32_t firstNew = model.rowCount();
        resize(rows, cols);
        if (model.rowCount() > firstNew) putScript(model, firstNew, 1, CellKind::ExprtkScript, "set(1, 2, 99)");
    };
    // 3 + 2 = 5 rows. The run must read the row count again as it goes; a count taken at the start
    // would end at row 2 and miss the new script.
    putScript(model, 1, 1, CellKind::ExprtkScript, "resize(get_row_count() + 2, get_col_count())");
    runner.RunAllScripts();
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(text(1, 2), "99");
}

TEST_F(RunnerTest, RunAllStopsAtRowsRemovedByAScript) {
    // The script in row 8 is gone once the first one has cut the table to 5 rows. A run still
    // going by the old count would reach for rows that no longer exist.
    putScript(model, 8, 1, CellKind::ExprtkScript, "set(1, 2, 99)");
    putScript(model, 1, 1, CellKind::ExprtkScript, "resize(5, get_col_count())");
    runner.RunAllScripts();
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(text(1, 2), "");
}

TEST_F(RunnerTest, SetOnItsOwnCellReplacesTheScript) {
    putScript(model, 2, 2, CellKind::ExprtkScript, "set(2, 2, 7)");
    runner.RunAllScripts();
    EXPECT_EQ(kind(2, 2), CellKind::Real);
    EXPECT_EQ(text(2, 2), "7");
    // Puts 1 over the 7, so a script that was somehow still there would show itself by writing 7
    // again.
    model.setNumber(2, 2, 1);
    runner.RunAllScripts();
    EXPECT_EQ(text(2, 2), "1");  // no script any more: nothing ran
}

TEST_F(RunnerTest, GetOfATextCellHoldingDigitsGivesZero) {
    model.setText(1, 1, u"12");
    // get gives 0 for a text cell, whatever the text looks like, so the result is 0 + 1 = 1 and
    // not 13.
    putScript(model, 2, 1, CellKind::ExprtkScript, "set(2, 2, get(1, 1) + 1)");
    runner.RunAllScripts();
    EXPECT_EQ(text(2, 2), "1");
    EXPECT_EQ(text(1, 1), "12");
}

TEST_F(RunnerTest, ScriptWritesOfARunAreOneUndoStep) {
    putScript(model, 1, 1, CellKind::ExprtkScript, "set(2, 2, 3); set_(2, 3, 'x')");
    putScript(model, 1, 2, CellKind::ExprtkScript, "set(2, 4, 5)");
    runner.RunAllScripts();
    EXPECT_EQ(text(2, 2), "3");
    EXPECT_EQ(text(2, 3), "x");
    EXPECT_EQ(text(2, 4), "5");
    EXPECT_TRUE(commands.isModified());
    // Three writes from two cells make one step, so a single undo takes back the whole run and the
    // table counts as unmodified again.
    ASSERT_EQ(commands.undoStack().size(), 1u);
    commands.undo();
    EXPECT_EQ(text(2, 2), "");
    EXPECT_EQ(text(2, 3), "");
    EXPECT_EQ(text(2, 4), "");
    EXPECT_FALSE(commands.isModified());
}

TEST_F(RunnerTest, FailureThrownByTheHostEndsOnlyThatCell) {
    runner.exprtkContext().host.ResizeTable = [](int32_t, int32_t) -> void {
        throw OutOfMemory("CDataGrid::resize:mRows memery malloc error!");
    };
    // The variable matters: the expression engine calls a function whose arguments are all
    // constants while it compiles, and the exception would then come from compiling instead of
    // running.
    putScript(model, 1, 1, CellKind::ExprtkScript, "var n := get_row_count(); resize(n * 1000, 5)");
    putScript(model, 1, 2, CellKind::ExprtkScript, "set(3, 3, 1)");
    runner.RunAllScripts();
    // The host's message is shown word for word, without the "Error(" and position that the
    // engine's own errors carry.
    EXPECT_EQ(outputText(), errorBanner(1, 1, "Exprtk") + "CDataGrid::resize:mRows memery malloc error!\n\n");
    EXPECT_EQ(text(3, 3), "1");
}

TEST(ScriptPlaces, CellsAreNamedByLettersAndNumberWithRowAndColumnAfter) {
    // Letters go on after Z with AA, so column 27 is AA. A row or column below 1 has no such name,
    // and only the bracketed pair is left.
    const std::pair<std::pair<int32_t, int32_t>, const char*> cases[] = {
        {{2, 3}, "C2[2,3]"}, {{1, 1}, "A1[1,1]"}, {{12, 27}, "AA12[12,27]"},
        {{0, 3}, "[0,3]"},   {{5, 0}, "[5,0]"},   {{-1, 2}, "[-1,2]"},
    };
    for (const auto& [cell, name] : cases) EXPECT_EQ(cellNameText(cell.first, cell.second), name);
}

TEST(ScriptPlaces, OffsetsBecomeLinesAndColumnsOfCharacters) {
    struct Case {
        const char* script;  // UTF-8
        size_t offset;
        ScriptPosition position;
    };
    const Case cases[] = {
        {"1 +", 0, {1, 1}},
        {"1 +", 3, {1, 4}},
        {"var x := 1;\nx := x +;", 12, {2, 1}},
        {"var x := 1;\nx := x +;", 20, {2, 9}},
        {"a\n\nb", 3, {3, 1}},
        {"'中文' + ", 9, {1, 6}},  // two characters of three bytes each
        {"ab", 99, {1, 3}},          // beyond the end: at the end
    };
    for (const Case& c : cases) {
        const ScriptPosition p = positionOfOffset(c.script, c.offset, ScriptEncoding::Utf8);
        EXPECT_EQ(p.line, c.position.line) << c.script << " @" << c.offset;
        EXPECT_EQ(p.column, c.position.column) << c.script << " @" << c.offset;
    }
    EXPECT_EQ(scriptPositionText({3, 7}), "Line 3, column 7");
    // Column 0 stands for an unknown column and is left out of the text.
    EXPECT_EQ(scriptPositionText({3, 0}), "Line 3");
}

// The banner names the cell as a spreadsheet user reads it, and each error its line and column.
TEST_F(RunnerTest, ExpressionErrorsNameTheirLineAndColumn) {
    struct Case {
        const char* script;
        const char* firstError;  // the block's first line after the banner, up to the diagnostic
    };
    const Case cases[] = {
        {"1 +", "Error(Line 1, column 4): "},
        {"var x := 1;\nx := x + y9z;", "Error(Line 2, column 10): "},
        {"/* 中文 */ 1 +", "Error(Line 1, column 13): "},  // characters, not bytes
    };
    for (const Case& c : cases) {
        output.clear();
        putScript(model, 2, 3, CellKind::ExprtkScript, c.script);
        runner.RunAllScripts();
        // The banner is spelled out here instead of coming from errorBanner, so this test also
        // fixes its exact wording and the cell's name in it.
        EXPECT_THAT(outputText(), StartsWith("========================Run cell C2[2,3] Exprtk script error:"
                                             "========================\n" + std::string(c.firstError)))
            << c.script;
    }
}

// The table cannot take a cell beyond its edges: the script is told, once for all such writes.
TEST_F(RunnerTest, WritesOutsideTheTableAreReported) {
    struct Case {
        const char* script;
        const char* report;
    };
    // The table has rows 0 to 9 and columns 0 to 5. One ignored write is named by itself; several
    // are counted and only the first is named: the loop runs for r = 1, 2 and 3, so there are 3,
    // beginning with F1.
    const Case cases[] = {
        {"set(3, 6, 1)", "Write outside the table ignored: F3[3,6] (the last cell is E9[9,5])\n"},
        {"set_(10, 1, 'x')", "Write outside the table ignored: A10[10,1] (the last cell is E9[9,5])\n"},
        {"set(-1, 2, 1)", "Write outside the table ignored: [-1,2] (the last cell is E9[9,5])\n"},
        {"for (var r := 1; r < 4; r += 1) { set(r, 6, r); set(r, 5, r); }",
         "3 writes outside the table ignored, the first F1[1,6] (the last cell is E9[9,5])\n"},
        // A cell variable beyond the table is written back like a set.
        {"Z1 := 5", "Write outside the table ignored: Z1[1,26] (the last cell is E9[9,5])\n"},
    };
    for (const Case& c : cases) {
        output.clear();
        putScript(model, 1, 1, CellKind::ExprtkScript, c.script);
        runner.RunAllScripts();
        EXPECT_EQ(outputText(), errorBanner(1, 1, "Exprtk") + c.report + "\n") << c.script;
        // A write beyond the edge must never enlarge the table; only a resize does that.
        EXPECT_EQ(model.colCount(), 6);
        EXPECT_EQ(model.rowCount(), 10);
    }
    EXPECT_EQ(text(3, 5), "3");  // the writes inside went on
    // A later cell that writes only inside reports nothing.
    output.clear();
    putScript(model, 1, 1, CellKind::ExprtkScript, "set(2, 2, 1)");
    runner.RunAllScripts();
    EXPECT_EQ(outputText(), "");
}

// The block around the cells a run wrote, for the output window to keep clear of.
TEST_F(RunnerTest, RunKnowsTheBlockItWrote) {
    putScript(model, 1, 1, CellKind::ExprtkScript, "set(3, 4, 1); set_(6, 2, 'x'); set(0, 1, 90); set(1, 7, 1)");
    runner.RunAllScripts();
    ASSERT_TRUE(runner.writtenBlock().has_value());
    // The smallest block around (3, 4) and (6, 2): rows 3 to 6, columns 2 to 4.
    EXPECT_EQ(*runner.writtenBlock(), (CellRange{3, 2, 6, 4}));  // not the sizes in row 0, nor outside

    // This run writes nothing, and the block of the run before it must not linger.
    putScript(model, 1, 1, CellKind::ExprtkScript, "get(1, 1)");
    runner.RunAllScripts();
    EXPECT_FALSE(runner.writtenBlock().has_value());
}

TEST_F(RunnerTest, OneCellRunsOnItsOwnWithoutTouchingTheOutputWindowState) {
    putScript(model, 4, 4, CellKind::ExprtkScript, "1 +");
    // Running one cell adds its errors to the output but does not show the window; that is left to
    // the caller, while RunAllScripts shows it itself.
    runner.RunExprtkCell(4, 4);
    EXPECT_THAT(outputText(), StartsWith(errorBanner(4, 4, "Exprtk")));
    EXPECT_EQ(output.timesShown(), 0);
    const std::string before = outputText();
    runner.RunExprtkCell(4, 5);  // an empty cell: nothing to run, nothing reported
    EXPECT_EQ(outputText(), before);
}

}  // namespace
