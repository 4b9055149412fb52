// A part of the table as a table of its own: visible rows only, the selected block only.
#include "CommandFixtures.h"
#include "operations/TablePart.h"

#include <gtest/gtest.h>

namespace {

// Copies a chosen part of a table into a separate one and checks texts, kinds, sizes and hidden
// state. partLayout turns the kind of part and the selection into a layout, and copyTablePart
// fills the target from it. Cell data starts at row 1 and column 1, so a filled table counts one
// more row and column than its data.
struct PartCase {
    std::string name;
    TablePart part;
    Selection selection;
    std::vector<int32_t> hiddenRows;
    TextGrid expected;
};

TEST(TablePartTest, CopiesTheRowsAndColumnsOfThePart) {
    const TextGrid rows = {{"name", "qty", "note"}, {"a", "1", "x"}, {"b", "2.5", ""}, {"c", "", "z"}};
    // A selection with row 0 means whole columns, and one with column 0 means whole rows. Hidden
    // rows are dropped only for the visible-rows part.
    const std::vector<PartCase> cases = {
        {"visible rows leave hidden ones out", TablePart::VisibleRows, {}, {2, 4},
         {{"name", "qty", "note"}, {"b", "2.5", ""}}},
        {"nothing hidden: every row", TablePart::VisibleRows, {}, {},
         rows},
        {"every row hidden: no data", TablePart::VisibleRows, {}, {1, 2, 3, 4}, {}},
        {"a block", TablePart::Selection, Selection{2, 2, 2, 2, 3, 3}, {}, {{"1", "x"}, {"2.5", ""}}},
        {"a block keeps its hidden rows", TablePart::Selection, Selection{1, 1, 1, 1, 2, 1}, {2}, {{"name"}, {"a"}}},
        {"whole columns", TablePart::Selection, Selection{0, 3, 0, 3, 0, 3}, {}, {{"note"}, {"x"}, {""}, {"z"}}},
        {"whole rows", TablePart::Selection, Selection{4, 0, 4, 0, 4, 0}, {}, {{"c", "", "z"}}},
    };
    for (const PartCase& c : cases) {
        Table model;
        model.resize(5, 4);
        fillCells(model, rows);
        for (int32_t r : c.hiddenRows) model.setRowHidden(r, true);
        Table out;
        copyTablePart(model, partLayout(model, c.part, c.selection), out);
        const auto expectedRows = int32_t(c.expected.size());
        // An empty part has no rows at all, not even row 0. Leaving here also keeps front() from
        // being called on an empty grid.
        if (expectedRows == 0) {
            EXPECT_EQ(out.rowCount(), 0) << c.name;
            continue;
        }
        const auto expectedCols = int32_t(c.expected.front().size());
        // The sizes are asserted first so that the cells are read only from a table of the
        // expected shape.
        ASSERT_EQ(out.rowCount(), expectedRows + 1) << c.name;
        ASSERT_EQ(out.colCount(), expectedCols + 1) << c.name;
        EXPECT_EQ(textsOf(out, 1, 1, expectedRows, expectedCols), c.expected) << c.name;
    }
}

TEST(TablePartTest, KeepsKindsSizesAndTheTableAsItWas) {
    Table model;
    model.resize(4, 4);
    fillCells(model, {{"t", "7", "1.5"}, {"u", "8", "2"}, {"v", "9", "3"}});
    model.setColumnWidth(2, 120);
    model.setColumnHidden(3, true);
    model.setRowHeight(3, 40);
    model.setRowHidden(2, true);
    Table out;
    copyTablePart(model, partLayout(model, TablePart::VisibleRows, {}), out);
    ASSERT_EQ(out.rowCount(), 3);
    EXPECT_EQ(out.cellAt(1, 2).kind(), CellKind::Integer);
    EXPECT_EQ(out.cellAt(1, 3).kind(), model.cellAt(1, 3).kind());
    EXPECT_EQ(out.columnWidth(2), 120);
    // Hidden columns are copied and stay hidden, while hidden rows are left out.
    EXPECT_TRUE(out.isColumnHidden(3));
    // With row 2 gone, source row 3 becomes row 2 and brings its height of 40 along.
    EXPECT_EQ(out.rowHeight(2), 40);
    EXPECT_FALSE(out.isRowHidden(2));
    EXPECT_EQ(out.textBytes() > 0, true);
    // The table copied from is left as it was.
    EXPECT_TRUE(model.isRowHidden(2));
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(textAt(model, 2, 1), "u");
}

TEST(TablePartTest, AnEmptyTableGivesAnEmptyPart) {
    Table model, out;
    // The selection names cell 1, 1, which a table without rows does not have.
    copyTablePart(model, partLayout(model, TablePart::Selection, Selection{1, 1, 1, 1, 1, 1}), out);
    EXPECT_EQ(out.rowCount(), 0);
}

}  // namespace
