// The host operations every script binding goes through.
#include "ScriptFixtures.h"
#include "platform/Platform.h"
#include "scripts/ScriptValues.h"

#include <climits>
#include <cmath>

namespace {

// Calls the host operations directly, with no interpreter in between, and checks what reaches the
// model, the command stack or the shell. Both hosts act on the same fixture objects and differ in
// encoding alone, so a write through either lands in the same table. The expectations rest on a
// table of 10 rows and 6 columns, so valid indexes are 0 to 9 and 0 to 5. The last test covers
// number conversion separately.
struct HostTest : ScriptTest {
    ScriptHost ansi = makeScriptHost(model, commands, selection, shell, ScriptEncoding::Ansi);
    ScriptHost utf8 = makeScriptHost(model, commands, selection, shell, ScriptEncoding::Utf8);
};

// Whether the ANSI code page holds Chinese text (936 here; the Windows build under Wine may run
// with a Western code page).
bool ansiHoldsChinese() { return platform::ansiToUtf16(platform::utf16ToAnsi(u"中文表格")) == u"中文表格"; }

// Text "12" and a script cell read as 0; neither is parsed or run. Indexes below 0 or equal to a
// count, such as row 10 or column 6, give 0 as well.
TEST_F(HostTest, GetCellNumberReadsOnlyNumbersInsideTheTable) {
    model.setInteger(1, 1, 12);
    model.setNumber(1, 2, 2.5);
    model.setText(1, 3, u"12");
    putScript(model, 1, 4, CellKind::ExprtkScript, "1");
    model.setInteger(0, 1, 80);  // a column width: the system row reads like any other
    struct Case {
        int32_t row, col;
        double expected;
    } cases[] = {
        {1, 1, 12}, {1, 2, 2.5}, {1, 3, 0}, {1, 4, 0}, {0, 1, 80}, {-1, 1, 0}, {1, -1, 0}, {10, 1, 0}, {1, 6, 0},
        {INT_MIN, INT_MIN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ansi.GetCellNumber(c.row, c.col), c.expected) << c.row << "," << c.col;
}

TEST_F(HostTest, SetCellNumberMakesARealAndIgnoresCellsOutside) {
    putScript(model, 2, 2, CellKind::CScript, "int main(){return 0;}");
    ansi.SetCellNumber(2, 2, 1.25);
    EXPECT_EQ(kind(2, 2), CellKind::Real);
    EXPECT_EQ(text(2, 2), "1.25");
    // Taken after the valid write, so just the three rejected writes below could change it.
    const int64_t bytes = model.textBytes();
    ansi.SetCellNumber(-1, 2, 1);
    ansi.SetCellNumber(10, 2, 1);
    ansi.SetCellNumber(2, 6, 1);
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(model.colCount(), 6);
    EXPECT_EQ(model.textBytes(), bytes);
}

TEST_F(HostTest, TextsTravelInTheContextsEncoding) {
    model.setText(1, 1, u"中文");
    // A real is read as display text: 1.0 / 3 arrives with eight decimals, not at full double
    // precision.
    model.setNumber(1, 2, 1.0 / 3);
    EXPECT_EQ(ansi.GetCellText(1, 1), platform::utf16ToAnsi(u"中文"));
    EXPECT_EQ(utf8.GetCellText(1, 1), "中文");
    EXPECT_EQ(ansi.GetCellText(1, 2), "0.33333333");
    EXPECT_EQ(utf8.GetCellText(-1, 2), "");

    utf8.SetCellText(2, 2, "表格");
    EXPECT_EQ(text(2, 2), "表格");
    // Skipping returns from the test here, so the UTF-8 half above is checked even under a Western
    // code page.
    if (!ansiHoldsChinese()) GTEST_SKIP() << "the ANSI code page cannot hold Chinese text";
    ansi.SetCellText(2, 1, platform::utf16ToAnsi(u"表格"));
    EXPECT_EQ(text(2, 1), "表格");
}

TEST_F(HostTest, SetCellTextStoresTextWithoutNumberDetection) {
    ansi.SetCellText(1, 1, "12");
    EXPECT_EQ(kind(1, 1), CellKind::Text);
    EXPECT_EQ(model.getNumber(1, 1), 0.0);
    // An empty string puts the cell back to its all-zero state instead of leaving an empty text
    // cell.
    ansi.SetCellText(1, 1, "");
    EXPECT_TRUE(model.cellAt(1, 1).isAllZero());
    ansi.SetCellText(20, 1, "x");
    EXPECT_EQ(model.rowCount(), 10);
}

TEST_F(HostTest, SaveAndProgressReachTheShell) {
    shell.onSave = [] { return 0; };
    EXPECT_EQ(ansi.SaveTable(), 0);
    EXPECT_EQ(shell.saves, 1);
    ansi.ShowProgress(40);
    ansi.ShowProgress(100);
    EXPECT_EQ(shell.progress, (std::vector<int>{40, 100}));
}

TEST_F(HostTest, SaveAsPathIsDecodedWithTheContextsEncoding) {
    shell.onSaveAs = [](const std::u16string&) { return 7; };
    EXPECT_EQ(utf8.SaveTableAs("表格.csv"), 7);
    EXPECT_EQ(shell.savedAs, (std::vector<std::u16string>{u"表格.csv"}));
    if (!ansiHoldsChinese()) GTEST_SKIP() << "the ANSI code page cannot hold Chinese text";
    EXPECT_EQ(ansi.SaveTableAs(platform::utf16ToAnsi(u"表格.csv")), 7);
    EXPECT_EQ(shell.savedAs.back(), u"表格.csv");
}

TEST_F(HostTest, CountsIncludeTheSystemRowAndColumn) {
    EXPECT_EQ(ansi.GetRowCount(), 10);
    EXPECT_EQ(ansi.GetColCount(), 6);
}

// One undo step restores the old size, and the text in the last cell (9, 5) survives both the
// growth and the undo.
TEST_F(HostTest, ResizeIsAnUndoableCommand) {
    model.setText(9, 5, u"last");
    ansi.ResizeTable(20, 8);
    EXPECT_EQ(model.rowCount(), 20);
    EXPECT_EQ(model.colCount(), 8);
    ASSERT_EQ(commands.undoStack().size(), 1u);
    EXPECT_EQ(commands.undoStack()[0]->kind, int32_t(CommandKind::Resize));
    EXPECT_TRUE(commands.isModified());
    commands.undo();
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(model.colCount(), 6);
    EXPECT_EQ(text(9, 5), "last");
}

TEST_F(HostTest, ResizeDoesNothingWhileLockedOrForNegativeCounts) {
    ansi.ResizeTable(-1, 8);
    ansi.ResizeTable(10, 6);  // unchanged: the command is empty
    EXPECT_TRUE(commands.undoStack().empty());
    model.setAttribute(AttrLocked, 1);
    // The same call succeeds on an unlocked table; here it must leave no command behind either.
    ansi.ResizeTable(20, 8);
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_TRUE(commands.undoStack().empty());
}

// Unlike ResizeTable, cell writes go through on a locked table. Made outside a runner's run, they
// also leave the modified flag unset.
TEST_F(HostTest, CellWritesIgnoreTheEditLock) {
    model.setAttribute(AttrLocked, 1);
    ansi.SetCellNumber(1, 1, 3);
    utf8.SetCellText(1, 2, "x");
    EXPECT_EQ(text(1, 1), "3");
    EXPECT_EQ(text(1, 2), "x");
    EXPECT_FALSE(commands.isModified());
}

TEST(ScriptValues, NumbersBecomeIntsByTruncationAndOutOfRangeValuesBecomeIntMin) {
    struct Case {
        double value;
        int32_t expected;
    } cases[] = {
        {2.9, 2}, {-2.9, -2}, {0.0, 0}, {-0.5, 0}, {2147483647.0, INT_MAX}, {2147483647.9, INT_MAX},
        {-2147483648.0, INT_MIN}, {-2147483648.9, INT_MIN}, {2147483648.0, INT_MIN}, {1e300, INT_MIN},
        {-1e300, INT_MIN}, {NAN, INT_MIN}, {INFINITY, INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(truncateToInt(c.value), c.expected) << c.value;
}

}  // namespace
