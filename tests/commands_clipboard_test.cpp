// The copied text of a selection, and pasting text back into the table with undo.
#include "CommandFixtures.h"
#include "ModelSnapshot.h"
#include "commands/CellEdit.h"
#include "commands/ClipboardText.h"
#include "commands/CommandHistory.h"

#include <gtest/gtest.h>

namespace {

// A row without fields stays a line without fields, which differs from a line holding one empty
// field; the parser tests rely on that.
std::vector<std::vector<std::u16string>> linesOf(const TextGrid& grid) {
    std::vector<std::vector<std::u16string>> lines;
    for (const auto& row : grid) {
        lines.emplace_back();
        for (const auto& field : row) lines.back().push_back(u16(field));
    }
    return lines;
}

// A field is quoted when it holds a tab, a quote, a line feed or a carriage return, and quotes
// inside it are doubled. Line feeds stand only between rows, so one copied row ends without any.
TEST(CopiedText, BlockWithQuotingAndNoFinalLineFeed) {
    Table model;
    model.resize(10, 10);
    fillCells(model, {{"a", "b\tc", "c"}, {"1", "2.5", "x,y"}, {"say \"hi\"", "line\nend", "cr\r"}});
    // The separator of copied text is the tab: a comma needs no quotes there, a tab does.
    EXPECT_EQ(copiedText(model, cellBlock(1, 1, 3, 3)),
              u"a\t\"b\tc\"\tc\n1\t2.5\tx,y\n\"say \"\"hi\"\"\"\t\"line\nend\"\t\"cr\r\"");
}

// A hidden row vanishes with its line, but a hidden column keeps its tab: "a", hidden "b", "c"
// gives "a", two tabs, "c". The columns after it therefore stay in place when pasted.
TEST(CopiedText, HiddenRowIsLeftOutAndHiddenColumnLeftEmpty) {
    Table model;
    model.resize(10, 10);
    fillCells(model, {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
    model.setFlag(2, 0, 1);
    EXPECT_EQ(copiedText(model, cellBlock(1, 1, 3, 3)), u"a\tb\tc\ng\th\ti");
    model.setFlag(2, 0, 0);
    model.setFlag(0, 2, 1);
    EXPECT_EQ(copiedText(model, cellBlock(1, 1, 3, 3)), u"a\t\tc\nd\t\tf\ng\t\ti");
}

// Whole columns, rows and tables are cut at the last filled cell instead of running to the table's
// edge. The search for that edge starts at column 1 or row 1, even if the selection starts later,
// so the cell in row 40 of column 1 makes the copy of columns 2 and 3 forty lines long.
TEST(CopiedText, WholeColumnsRowsAndTableReachTheLastFilledCell) {
    Table model;
    model.resize(100, 10);
    model.setText(40, 1, u"last");  // column 1 counts for columns B to C
    model.setText(5, 3, u"c5");
    model.setInteger(50, 6, 7);      // beyond column C
    model.setInteger(0, 2, 80);      // a width: the system row is not content
    const std::u16string columns = copiedText(model, wholeColumns(2, 3));
    // With no line feed after the last row, 40 rows give 39 of them.
    EXPECT_EQ(std::count(columns.begin(), columns.end(), u'\n'), 39);  // rows 1 to 40
    EXPECT_EQ(columns.substr(0, 1), u"\t");
    EXPECT_NE(columns.find(u"\tc5\n"), std::u16string::npos);

    // Rows 4 and 5: columns up to 3, the last one holding something in rows 1…5.
    EXPECT_EQ(copiedText(model, wholeRows(4, 5)), u"\t\t\n\t\tc5");
    // Now the value at (50, 6) sets both edges: 50 rows, each with six fields, so the last line is
    // five tabs and the 7.
    const std::u16string table = copiedText(model, wholeTable());
    EXPECT_EQ(std::count(table.begin(), table.end(), u'\n'), 49);  // rows 1 to 50
    EXPECT_EQ(table.substr(table.size() - 6), u"\t\t\t\t\t7");  // columns 1 to 6

    Table empty;
    empty.resize(5, 5);
    // Without a filled cell the result is empty text, not a run of blank lines.
    EXPECT_EQ(copiedText(empty, wholeTable()), u"");
    EXPECT_EQ(copiedText(empty, wholeRows(1, 2)), u"");
}

// A real number without a fraction is written without a point. A script gives its source text,
// quoted like other text, and an external cell gives an empty field, which leaves the line ending
// in a tab.
TEST(CopiedText, NumbersScriptsAndExternalCells) {
    Table model;
    model.resize(3, 5);
    model.setNumber(1, 1, 3.0);
    model.setInteger(1, 2, -4);
    CellEdit script(model, singleCell(1, 3));
    script.enterScriptText(u"\"q\"", CellKind::PythonScript, false);
    script.execute();
    CellRecord external;
    external.setKind(CellKind::External);
    model.setCellRecord(1, 4, external, SavedTexts{});
    EXPECT_EQ(copiedText(model, cellBlock(1, 1, 1, 4)), u"3\t-4\t\"\"\"q\"\"\"\t");
}

TEST(CopiedText, ANulAndWhatFollowsItAreCopied) {
    Table model;
    model.resize(2, 3);
    // The length is passed because a bare literal would end at its first NUL; the two NULs and
    // "cd" after them must reach the copied text.
    model.setText(1, 1, std::u16string(u"ab\0\0cd", 6));
    model.setText(1, 2, u"x");
    EXPECT_EQ(copiedText(model, cellBlock(1, 1, 1, 2)), std::u16string(u"ab\0\0cd\tx", 8));
}

// The width is the field count of the widest line and can exceed what the lines store: an unquoted
// empty field at a line's end is counted but not stored.
struct ParseCase {
    std::string name;
    std::u16string text;
    TextGrid lines;
    int32_t width;
};

// A trailing tab gives width 2 but stores one field, while a quoted empty field at the end is
// stored. A carriage return outside quotes drops the rest of its line, which also handles Windows
// line ends. In a field with quotes only the quoted part counts, so ab"cd"ef gives "cd", and a
// quote never closed runs to the end of the text.
TEST(PastedText, SplitsLinesAndFields) {
    const std::vector<ParseCase> cases = {
        {"empty", u"", {}, 0},
        {"one value", u"x", {{"x"}}, 1},
        {"final line feed", u"a\tb\nc\n", {{"a", "b"}, {"c"}}, 2},
        {"only a line feed", u"\n", {{}}, 1},
        {"empty line between", u"a\n\nb", {{"a"}, {}, {"b"}}, 1},
        {"trailing tab", u"a\t\nb", {{"a"}, {"b"}}, 2},
        {"empty field between tabs", u"a\t\tb", {{"a", "", "b"}}, 3},
        {"windows line ends", u"a\tb\r\nc\td\r\n", {{"a", "b"}, {"c", "d"}}, 2},
        {"carriage return ends the content", u"a\rjunk\tmore\nb", {{"a"}, {"b"}}, 1},
        {"doubled quote", u"\"say \"\"hi\"\"\"", {{"say \"hi\""}}, 1},
        {"quoted line feed and tab", u"\"x\ny\tz\"\tw", {{"x\ny\tz", "w"}}, 2},
        {"around the quotes is dropped", u"ab\"cd\"ef\tg", {{"cd", "g"}}, 2},
        {"quote never closed", u"a\t\"b\nc", {{"a", "b\nc"}}, 2},
        {"quoted empty field counts", u"a\t\"\"", {{"a", ""}}, 2},
        {"chinese", u"汉\t字", {{"汉", "字"}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PastedBlock block = parsePastedText(c.text);
        EXPECT_EQ(block.lines, linesOf(c.lines));
        EXPECT_EQ(block.width, c.width);
    }
}

struct PasteTest : ::testing::Test {
    Table model;
    CommandHistory manager;

    // Data rows run to 299 and data columns to 25; several tests start close to these edges to
    // make the table grow.
    PasteTest() { model.resize(300, 26); }
    void paste(const Selection& selection, std::u16string_view text, bool ctrl = false) {
        auto command = std::make_unique<CellEdit>(model, selection);
        // The text is parsed into a block first, and the command gets its content from that block
        // before the history runs it.
        command->setBlock(parsePastedText(text), ctrl);
        manager.execute(std::move(command));
    }
};

// The block starts at the selected cell and may reach past the selection, here to column 4. Pasted
// fields go through number detection, so "1" arrives as an Integer, and "x,y" stays one field
// since commas do not separate.
TEST_F(PasteTest, CopiedRowPastesAsItsCells) {
    fillCells(model, {{"a", "1", "x,y"}});
    paste(singleCell(5, 2), copiedText(model, cellBlock(1, 1, 1, 3)));
    EXPECT_EQ(textsOf(model, 5, 2, 5, 4), (TextGrid{{"a", "1", "x,y"}}));
    EXPECT_EQ(kindAt(model, 5, 3), CellKind::Integer);
}

TEST_F(PasteTest, SingleValueFillsTheSelectedBlock) {
    paste(cellBlock(1, 1, 4, 4), u"7");
    EXPECT_EQ(textsOf(model, 1, 1, 4, 4), TextGrid(4, std::vector<std::string>(4, "7")));
    // The final line feed adds no second line, so this is still a single value and fills the
    // selection. With Ctrl it counts as typing does: row 4 starts at 1 + 3 = 4 and ends at 4 + 3 =
    // 7.
    paste(cellBlock(1, 1, 4, 4), u"1\n", true);
    EXPECT_EQ(textsOf(model, 4, 1, 4, 4), (TextGrid{{"4", "5", "6", "7"}}));
}

// Ten lines from row 295 end in row 304, so with row 0 the table needs 305 rows. Undo has to
// restore the two overwritten cells and the old size, and redo has to grow the table again before
// it writes.
TEST_F(PasteTest, BlockBeyondTheEndGrowsTheTableAndUndoShrinksIt) {
    fillCells(model, {{"keep", "old"}}, 295, 1);
    const ModelSnapshot before(model);
    std::u16string lines;
    for (int i = 0; i < 10; ++i) lines += u16("v" + std::to_string(i) + "\tw\n");
    paste(singleCell(295, 1), lines);
    EXPECT_EQ(model.rowCount(), 305);
    EXPECT_EQ(model.colCount(), 26);
    EXPECT_EQ(textAt(model, 295, 1), "v0");
    EXPECT_EQ(textAt(model, 304, 2), "w");
    manager.undo();
    EXPECT_EQ(ModelSnapshot(model), before);
    manager.redo();
    EXPECT_EQ(textAt(model, 304, 1), "v9");
}

// Three fields from column 25 end in column 27, which makes 28 columns counting column 0.
TEST_F(PasteTest, WideBlockGrowsColumns) {
    paste(singleCell(1, 25), u"a\tb\tc\n");
    EXPECT_EQ(model.colCount(), 28);
    EXPECT_EQ(textsOf(model, 1, 25, 1, 27), (TextGrid{{"a", "b", "c"}}));
}

TEST_F(PasteTest, IntoAnEmptyTableAndBackToNothing) {
    Table empty;
    // A default selection on a table without cells still pastes at (1, 1).
    CellEdit command(empty, Selection{});
    command.setBlock(parsePastedText(u"a\tb\nc"), false);
    command.execute();
    EXPECT_EQ(empty.rowCount(), 3);  // one more than the lines, for the system row
    EXPECT_EQ(empty.colCount(), 3);
    EXPECT_EQ(textsOf(empty, 1, 1, 2, 2), (TextGrid{{"a", "b"}, {"c", ""}}));
    command.undo();
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_EQ(empty.colCount(), 0);
    // Undo must release the pasted texts as well as the rows and columns.
    EXPECT_EQ(empty.textBytes(), 0);
}

// An empty field between tabs empties its cell, but a line that ends early leaves the cells to its
// right alone: "d" has one field, so 5 and 6 stay.
TEST_F(PasteTest, MissingFieldsKeepCellsAndEmptyFieldsEmptyThem) {
    fillCells(model, {{"1", "2", "3"}, {"4", "5", "6"}});
    paste(singleCell(1, 1), u"a\t\tc\nd");
    EXPECT_EQ(textsOf(model, 1, 1, 2, 3), (TextGrid{{"a", "", "c"}, {"d", "5", "6"}}));
}

TEST_F(PasteTest, NothingToPasteBuildsNothing) {
    paste(singleCell(1, 1), u"");
    // A lone line feed parses to one line of width 1 without any field, so there is nothing to
    // write.
    paste(singleCell(1, 1), u"\n");
    EXPECT_FALSE(manager.isModified());
    model.setAttribute(AttrLocked, 1);
    paste(singleCell(1, 1), u"a\tb");
    EXPECT_FALSE(manager.isModified());
    EXPECT_EQ(textAt(model, 1, 1), "");
}

// Copying quotes the fields with a tab or line feed, and pasting takes the quotes off again.
// Without them "left" and "right" would land in two cells.
TEST_F(PasteTest, CellWithATabComesBackAsOneCell) {
    model.setText(1, 1, u"left\tright");
    model.setText(1, 2, u"line\nbreak");
    model.setText(1, 3, u"end");
    paste(singleCell(3, 1), copiedText(model, cellBlock(1, 1, 1, 3)));
    EXPECT_EQ(textsOf(model, 3, 1, 3, 3), (TextGrid{{"left\tright", "line\nbreak", "end"}}));
    // A single cell with a tab is a single value too.
    paste(singleCell(5, 1), copiedText(model, cellBlock(1, 1, 1, 1)));
    EXPECT_EQ(textsOf(model, 5, 1, 5, 2), (TextGrid{{"left\tright", ""}}));
}

TEST_F(PasteTest, CopyPasteRoundTripKeepsValues) {
    fillCells(model, {{"\"quoted", "a,b", "-3", "mid\"dle"},
                      {"0.25", "", "汉字😀", "end\""},
                      {"x\ny", "tab\there", "007", "\"\""},
                      {"cr\rlf", "crlf\r\nend", " spaced ", "\t"}});
    // The target starts at (10, 5), clear of the source block, so the source can still be compared
    // afterwards.
    paste(singleCell(10, 5), copiedText(model, cellBlock(1, 1, 4, 4)));
    EXPECT_EQ(textsOf(model, 10, 5, 13, 8), textsOf(model, 1, 1, 4, 4));
    // Equal texts could hide a changed kind, such as -3 coming back as Text or "007" as a number.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(kindAt(model, 10 + r, 5 + c), kindAt(model, 1 + r, 1 + c));
}

}  // namespace
