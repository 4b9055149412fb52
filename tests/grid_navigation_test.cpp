// The keyboard's spreadsheet habits: jumps to the edge of the data, the moving end of a block, the
// stretch from the anchor and whole-line selections.
#include "ScriptFixtures.h"
#include "model/Table.h"
#include "view/GridNavigation.h"

#include <gtest/gtest.h>

namespace {

using D = GridDirection;

// Rows 0…11, columns 0…7. Row 2: a b c _ h f _ (h in column 5); column 1: 1 2 3, blanks, 10 in
// row 10, row 11 blank. With `hidden`, column 5 and row 10 are hidden.
void fillSample(Table& model, bool hidden) {
    model.resize(12, 8);
    model.setText(2, 1, u"a");
    model.setText(2, 2, u"b");
    model.setText(2, 3, u"c");
    model.setText(2, 5, u"h");
    model.setText(2, 6, u"f");
    model.setInteger(1, 1, 1);
    model.setInteger(3, 1, 3);
    model.setInteger(10, 1, 10);
    if (hidden) {
        model.setColumnHidden(5, true);
        model.setRowHidden(10, true);
    }
}

TEST(GridNavigation, JumpsGoToTheEdgeOfTheData) {
    struct Case {
        bool hidden;
        int32_t row, col;
        D direction;
        int32_t toRow, toCol;
    };
    const Case cases[] = {
        {false, 2, 1, D::Right, 2, 3},    // filled to filled: the end of the run
        {false, 2, 3, D::Right, 2, 5},    // filled before a blank: the next filled cell
        {false, 2, 5, D::Right, 2, 6},
        {false, 2, 6, D::Right, 2, 7},    // nothing filled follows: the table's edge
        {false, 2, 7, D::Right, 2, 7},    // at the edge already
        {false, 2, 4, D::Right, 2, 5},    // from a blank: the next filled cell
        {false, 2, 6, D::Left, 2, 5},
        {false, 2, 3, D::Left, 2, 1},
        {false, 2, 1, D::Left, 2, 1},
        {false, 1, 1, D::Down, 3, 1},     // numbers count as filled
        {false, 3, 1, D::Down, 10, 1},
        {false, 10, 1, D::Down, 11, 1},
        {false, 11, 1, D::Down, 11, 1},
        {false, 10, 1, D::Up, 3, 1},
        {false, 1, 1, D::Up, 1, 1},       // row 0 is no data row
        {false, 5, 4, D::Down, 11, 4},    // an empty column: its last row
        {false, 5, 4, D::Up, 1, 4},
        {true, 2, 3, D::Right, 2, 6},     // the hidden column's text is passed over
        {true, 2, 6, D::Left, 2, 3},
        {true, 3, 1, D::Down, 11, 1},     // the hidden row's number too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col << " direction " << int(c.direction)
                                        << (c.hidden ? " hidden" : ""));
        Table model;
        fillSample(model, c.hidden);
        EXPECT_EQ(jumpTarget(model, c.row, c.col, c.direction), std::make_pair(c.toRow, c.toCol));
    }
}

TEST(GridNavigation, NextShownLineSkipsHiddenLinesAndStopsAtTheEdges) {
    Table model;
    fillSample(model, true);
    EXPECT_EQ(nextShownLine(model, 4, D::Right), 6);
    EXPECT_EQ(nextShownLine(model, 6, D::Left), 4);
    EXPECT_EQ(nextShownLine(model, 9, D::Down), 11);
    EXPECT_EQ(nextShownLine(model, 11, D::Down), std::nullopt);
    EXPECT_EQ(nextShownLine(model, 1, D::Up), std::nullopt);
    EXPECT_EQ(nextShownLine(model, 1, D::Left), std::nullopt);
    model.setColumnHidden(7, true);
    EXPECT_EQ(nextShownLine(model, 6, D::Right), std::nullopt);
}

TEST(GridNavigation, TheBlockStretchesFromItsAnchor) {
    struct Case {
        Selection before;
        std::pair<int32_t, int32_t> end;
        int32_t row, col;
        Selection after;
    };
    const Case cases[] = {
        {{3, 3, 3, 3, 3, 3}, {3, 3}, 3, 4, {3, 3, 3, 3, 3, 4}},
        {{3, 3, 3, 3, 5, 5}, {5, 5}, 2, 5, {3, 3, 2, 3, 3, 5}},   // past the anchor: the block turns over
        {{5, 5, 3, 3, 5, 5}, {3, 3}, 3, 6, {5, 5, 3, 5, 5, 6}},   // anchored at the bottom right
        {{3, 5, 3, 3, 5, 5}, {5, 3}, 6, 3, {3, 5, 3, 3, 6, 5}},   // anchored at the top right
        {{0, 3, 0, 3, 0, 3}, {0, 3}, 7, 5, {0, 3, 0, 3, 0, 5}},   // whole columns keep their rows
        {{4, 0, 4, 0, 4, 0}, {4, 0}, 2, 9, {4, 0, 2, 0, 4, 0}},   // whole rows keep their columns
        {{9, 9, 3, 3, 5, 5}, {5, 5}, 6, 6, {3, 3, 3, 3, 6, 6}},   // a current cell outside: the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        EXPECT_EQ(movingEnd(c.before), c.end);
        EXPECT_EQ(stretchBlock(c.before, c.row, c.col), c.after);
    }
}

TEST(GridNavigation, WholeLinesOfTheBlock) {
    struct Case {
        Selection before;
        bool columns;
        Selection after;
    };
    const Case cases[] = {
        {{3, 4, 3, 2, 5, 4}, true, {0, 4, 0, 2, 0, 4}},   // Ctrl+Space: the block's columns
        {{3, 4, 3, 2, 5, 4}, false, {3, 0, 3, 0, 5, 0}},  // Shift+Space: its rows
        {{0, 3, 0, 3, 0, 5}, true, {0, 3, 0, 3, 0, 5}},   // already whole columns
        {{0, 3, 0, 3, 0, 5}, false, {0, 0, 0, 0, 0, 0}},  // whole columns and their rows: everything
        {{4, 0, 4, 0, 6, 0}, true, {0, 0, 0, 0, 0, 0}},
        {{0, 0, 0, 0, 0, 0}, false, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before.firstRow << "," << c.before.firstCol << " columns " << c.columns);
        EXPECT_EQ(wholeLines(c.before, c.columns), c.after);
    }
}

TEST(GridNavigation, EmptyCellsHoldNeitherNumberNorText) {
    Table model;
    model.resize(3, 6);
    model.setInteger(1, 1, 0);
    model.setText(1, 2, u"x");
    model.setText(1, 3, u"");
    putScript(model, 1, 4, CellKind::ExprtkScript, "1+1");
    EXPECT_FALSE(model.isCellEmpty(1, 1));  // a zero is a value
    EXPECT_FALSE(model.isCellEmpty(1, 2));
    EXPECT_TRUE(model.isCellEmpty(1, 3));
    EXPECT_FALSE(model.isCellEmpty(1, 4));  // a script's source
    EXPECT_TRUE(model.isCellEmpty(1, 5));
    EXPECT_TRUE(model.isCellEmpty(7, 7));   // outside the table
}

}  // namespace
