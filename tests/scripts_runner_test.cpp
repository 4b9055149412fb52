// The script runner: which cells run and in what order, the error blocks and the output window.
#include "ScriptFixtures.h"
#include "model/OutOfMemory.h"

#include <gmock/gmock.h>

using ::testing::StartsWith;

namespace {

using RunnerTest = ScriptTest;

// Plants scripts in cells, runs them through the runner and checks the cells and the output
// window. RunAllScripts clears old output, goes through the data cells row by row and shows the
// window once if something failed; RunSelectedScripts limits the work to the shared selection. An
// error ends its own cell and the run goes on. Scripts may resize the table or overwrite cells
// during a run, so size and content must be read as the run proceeds.
TEST_F(RunnerTest, TableWithoutScriptsClearsTheOutputAndShowsNothing) {
    output.append(u"left over from an earlier run");
    model.setText(1, 1, u"set(1, 2, 5)");
    runner.RunAllScripts();
    EXPECT_EQ(outputText(), "");
    EXPECT_EQ(output.timesShown(), 0);
    EXPECT_EQ(text(1, 2), "");
}

// An empty script is passed over without an error and keeps its script kind.
TEST_F(RunnerTest, EmptyScriptCellsAndTextCellsAreSkipped) {
    putScript(model, 1, 1, CellKind::ExprtkScript, "");
    model.setText(1, 2, u"1 +");  // not a script: would fail to compile
    runner.RunAllScripts();
    EXPECT_EQ(outputText(), "");
    EXPECT_EQ(kind(1, 1), CellKind::ExprtkScript);
}

TEST_F(RunnerTest, FailingScriptGivesOneBlockWithItsCellAndLanguage) {
    putScript(model, 3, 2, CellKind::ExprtkScript, "1 +");
    runner.RunAllScripts();
    const std::string out = outputText();
    EXPECT_THAT(out, StartsWith(errorBanner(3, 2, "Exprtk") + "Error("));
    // Guards the substr below: with fewer than two characters, size() - 2 would wrap around to a
    // huge position.
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out.substr(out.size() - 2), "\n\n");  // the error lines, then an empty line
    EXPECT_EQ(output.timesShown(), 1);
}

// The cells are filled in the opposite order to the expected one, and column-major order would
// also put (2, 1) first, so only row-major order passes.
TEST_F(RunnerTest, TwoFailingCellsGiveTwoBlocksInRowMajorOrderAndOneShow) {
    putScript(model, 2, 1, CellKind::ExprtkScript, "2 +");
    putScript(model, 1, 4, CellKind::ExprtkScript, "1 +");
    runner.RunAllScripts();
    const std::string out = outputText();
    const size_t first = out.find(errorBanner(1, 4, "Exprtk"));
    const size_t second = out.find(errorBanner(2, 1, "Exprtk"));
    EXPECT_EQ(first, 0u);
    // npos is the largest size_t, so without this check a missing second block would satisfy the
    // comparison below.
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

// The system row and column stay out even when the selection covers the whole table. The checks
// come after both runs, so a write from either would show.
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
    // A row whose four scripts all run ends with 1 + 2 + 3 + 4 = 10 in column 5. An empty cell
    // reads as 0, so the first addition needs no preparation.
    SelectedRunTest() {
        for (int32_t r = 1; r < model.rowCount(); ++r)
            for (int32_t c = 1; c <= 4; ++c)
                putScript(model, r, c, CellKind::ExprtkScript,
                          "set(" + std::to_string(r) + ", 5, get(" + std::to_string(r) + ", 5) + " + std::to_string(c) + ")");
    }
    // Element 0 is row 1, and the vector has nine entries for the ten-row table. An empty string
    // means that no script of that row ran.
    std::vector<std::string> columnFive() const {
        std::vector<std::string> values;
        for (int32_t r = 1; r < model.rowCount(); ++r) values.push_back(text(r, 5));
        return values;
    }
};

// Columns 2 and 3 add up to 5 in all nine data rows. The kind checks confirm that cells outside
// the selection are still scripts.
TEST_F(SelectedRunTest, WholeColumnsRunEveryDataRowOfThoseColumns) {
    selection = wholeColumns(2, 3);
    runner.RunSelectedScripts();
    EXPECT_EQ(columnFive(), std::vector<std::string>(9, "5"));
    EXPECT_EQ(kind(1, 1), CellKind::ExprtkScript);
    EXPECT_EQ(kind(9, 4), CellKind::ExprtkScript);
}

TEST_F(SelectedRunTest, WholeRowsRunEveryColumnOfThoseRows) {
    selection = wholeRows(2, 3);
    runner.RunSelectedScripts();
    EXPECT_EQ(columnFive(), (std::vector<std::string>{"", "10", "10", "", "", "", "", "", ""}));
}

// The block runs from row 4, column 3 to row 5, column 4, both ends included, so each of the two
// rows gets 3 + 4 = 7.
TEST_F(SelectedRunTest, BlockRunsOnlyItsCells) {
    selection = cellBlock(4, 3, 5, 4);
    runner.RunSelectedScripts();
    EXPECT_EQ(columnFive(), (std::vector<std::string>{"", "", "", "7", "7", "", "", "", ""}));
}

// A negative start is not clipped to rows 1 to 5: cell (1, 1) alone runs and adds its 1.
TEST_F(SelectedRunTest, NegativeSelectionStartRunsOnlyTheFirstCell) {
    selection = cellBlock(-1, 2, 5, 4);
    runner.RunSelectedScripts();
    EXPECT_EQ(columnFive(), (std::vector<std::string>{"1", "", "", "", "", "", "", "", ""}));
}

// Rows 8 and 9 remain after clipping, with column 4 as the only script column. With an end of
// INT32_MAX, computing end + 1 before clipping would overflow.
TEST_F(SelectedRunTest, BlockReachingFarBeyondTheTableRunsWhatLiesInside) {
    selection = cellBlock(8, 4, INT32_MAX, INT32_MAX);
    runner.RunSelectedScripts();
    EXPECT_EQ(columnFive(), (std::vector<std::string>{"", "", "", "", "", "", "", "4", "4"}));
}

// With zero rows there is not even a system row, so both kinds of run must end before touching a
// cell.
TEST_F(SelectedRunTest, SelectionOnAnEmptyTableRunsNothing) {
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
    // The init capture copies the original operation before the assignment replaces it; calling
    // host.ResizeTable inside the lambda would recurse without end. The old row count is also the
    // index of the first new row: 3 here, as the table grows from 3 to 5.
    host.ResizeTable = [this, resize = host.ResizeTable](int32_t rows, int32_t cols) {
        const int32_t firstNew = model.rowCount();
        resize(rows, cols);
        if (model.rowCount() > firstNew) putScript(model, firstNew, 1, CellKind::ExprtkScript, "set(1, 2, 99)");
    };
    putScript(model, 1, 1, CellKind::ExprtkScript, "resize(get_row_count() + 2, get_col_count())");
    runner.RunAllScripts();
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(text(1, 2), "99");
}

// The script in row 1 cuts the table to 5 rows, so row 8 is gone before its turn. A row count
// remembered from the start would lead the run past the end.
TEST_F(RunnerTest, RunAllStopsAtRowsRemovedByAScript) {
    putScript(model, 8, 1, CellKind::ExprtkScript, "set(1, 2, 99)");
    putScript(model, 1, 1, CellKind::ExprtkScript, "resize(5, get_col_count())");
    runner.RunAllScripts();
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(text(1, 2), "");
}

// The cell that holds the source is overwritten while that source is executing. The 1 set
// afterwards would turn back into 7 if the script had survived.
TEST_F(RunnerTest, SetOnItsOwnCellReplacesTheScript) {
    putScript(model, 2, 2, CellKind::ExprtkScript, "set(2, 2, 7)");
    runner.RunAllScripts();
    EXPECT_EQ(kind(2, 2), CellKind::Real);
    EXPECT_EQ(text(2, 2), "7");
    model.setNumber(2, 2, 1);
    runner.RunAllScripts();
    EXPECT_EQ(text(2, 2), "1");  // no script any more: nothing ran
}

// The result is 0 + 1 = 1, not 13: get does not parse text, and reading leaves the text cell as it
// was.
TEST_F(RunnerTest, GetOfATextCellHoldingDigitsGivesZero) {
    model.setText(1, 1, u"12");
    putScript(model, 2, 1, CellKind::ExprtkScript, "set(2, 2, get(1, 1) + 1)");
    runner.RunAllScripts();
    EXPECT_EQ(text(2, 2), "1");
    EXPECT_EQ(text(1, 1), "12");
}

// Three writes from two cells share one undo step, so a single undo empties all three and clears
// the modified flag.
TEST_F(RunnerTest, ScriptWritesOfARunAreOneUndoStep) {
    putScript(model, 1, 1, CellKind::ExprtkScript, "set(2, 2, 3); set_(2, 3, 'x')");
    putScript(model, 1, 2, CellKind::ExprtkScript, "set(2, 4, 5)");
    runner.RunAllScripts();
    EXPECT_EQ(text(2, 2), "3");
    EXPECT_EQ(text(2, 3), "x");
    EXPECT_EQ(text(2, 4), "5");
    EXPECT_TRUE(commands.isModified());
    ASSERT_EQ(commands.undoStack().size(), 1u);
    commands.undo();
    EXPECT_EQ(text(2, 2), "");
    EXPECT_EQ(text(2, 3), "");
    EXPECT_EQ(text(2, 4), "");
    EXPECT_FALSE(commands.isModified());
}

// The exception's message becomes the body of the cell's error block unchanged, and the script in
// (1, 2) still runs.
TEST_F(RunnerTest, FailureThrownByTheHostEndsOnlyThatCell) {
    runner.exprtkContext().host.ResizeTable = [](int32_t, int32_t) -> void {
        throw OutOfMemory("CDataGrid::resize:mRows memery malloc error!");
    };
    putScript(model, 1, 1, CellKind::ExprtkScript, "var n := get_row_count(); resize(n * 1000, 5)");
    putScript(model, 1, 2, CellKind::ExprtkScript, "set(3, 3, 1)");
    runner.RunAllScripts();
    EXPECT_EQ(outputText(), errorBanner(1, 1, "Exprtk") + "CDataGrid::resize:mRows memery malloc error!\n\n");
    EXPECT_EQ(text(3, 3), "1");
}

// Running a single cell adds its error block but leaves showing the window to the caller. It does
// not clear the output either: the earlier block is still there after the empty cell.
TEST_F(RunnerTest, OneCellRunsOnItsOwnWithoutTouchingTheOutputWindowState) {
    putScript(model, 4, 4, CellKind::ExprtkScript, "1 +");
    runner.RunExprtkCell(4, 4);
    EXPECT_THAT(outputText(), StartsWith(errorBanner(4, 4, "Exprtk")));
    EXPECT_EQ(output.timesShown(), 0);
    const std::string before = outputText();
    runner.RunExprtkCell(4, 5);  // an empty cell: nothing to run, nothing reported
    EXPECT_EQ(outputText(), before);
}

}  // namespace
