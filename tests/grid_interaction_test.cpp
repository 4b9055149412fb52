// The grid's hit tests, clicks, drags, border drags, double clicks, key moves and select-all.
#include "GridFakes.h"
#include "model/Table.h"
#include "model/FilterState.h"
#include "view/GridInteraction.h"

#include <gtest/gtest.h>

namespace {

// A 300 × 26 table in an 800 × 600 client area: the row numbers are 34 pixels wide, the letters 20
// high, rows 18 and columns 74 pixels. Column c's cells span x = 34 + 74(c − 1) … 34 + 74c on screen,
// row r's y = 20 + 18(r − 1) … 20 + 18r.
struct Grid : LayoutUnderTest {
    GridInteraction mouse{layout, selection};

    using LayoutUnderTest::LayoutUnderTest;

    static int32_t colX(int32_t col) { return 34 + 74 * (col - 1) + 10; }  // inside column col
    static int32_t rowY(int32_t row) { return 20 + 18 * (row - 1) + 5; }   // inside row row
    void click(int32_t x, int32_t y, bool shift = false) {
        mouse.buttonDown(x, y, shift);
        mouse.buttonUp(true);
    }
    void drag(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        mouse.buttonDown(x1, y1, false);
        mouse.mouseMove(x2, y2);
        mouse.buttonUp(false);
    }
};

TEST(GridInteraction, HitTestFindsBordersFilterButtonsAndCursors) {
    struct Case {
        int32_t x, y;
        int32_t kind;
        int64_t cursor;
        int32_t index, value;  // of a border, or row and column of a filter button
    };
    const Case cases[] = {
        {108, 10, MouseMode::ColumnBorder, CursorId::SizeWestEast, 1, 74},  // right edge of A
        {111, 10, MouseMode::ColumnBorder, CursorId::SizeWestEast, 1, 74},  // within 3 pixels
        {112, 10, MouseMode::Selecting, CursorId::Arrow, 0, 0},             // a letter, no border
        {182, 5, MouseMode::ColumnBorder, CursorId::SizeWestEast, 2, 74},   // right edge of B
        {10, 38, MouseMode::RowBorder, CursorId::SizeNorthSouth, 1, 18},    // bottom of row 1
        {10, 54, MouseMode::RowBorder, CursorId::SizeNorthSouth, 2, 18},
        {10, 47, MouseMode::Selecting, CursorId::Arrow, 0, 0},              // a row number
        {10, 10, MouseMode::Selecting, CursorId::Arrow, 0, 0},              // the corner
        {200, 200, MouseMode::Selecting, CursorId::Cross, 0, 0},            // a cell
        {180, 36, MouseMode::FilterButton, CursorId::Arrow, 2, 1},          // B1's filter button
        {163, 36, MouseMode::Selecting, CursorId::Cross, 0, 0},             // left of the button
        {180, 57, MouseMode::Selecting, CursorId::Cross, 0, 0},             // B2 has no button
        {900, 10, MouseMode::Selecting, CursorId::Arrow, 0, 0},             // outside the grid
    };
    Grid g;
    g.model.filterState().columns[cellKey(1, 2)] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        g.settings.hitIndex = g.settings.hitValue = 0;
        EXPECT_EQ(g.mouse.hitTest(c.x, c.y), c.kind);
        EXPECT_EQ(g.settings.cursorId, c.cursor);
        EXPECT_EQ(g.settings.hitIndex, c.index);
        EXPECT_EQ(g.settings.hitValue, c.value);
    }
    // The filter button also keeps its cell's right and bottom edges.
    g.mouse.hitTest(180, 36);
    EXPECT_EQ(g.settings.dragStart, 182);
    EXPECT_EQ(g.settings.dragLast, 38);
}

TEST(GridInteraction, ExtendBlockKeepsWholeRowsAndColumns) {
    struct Case {
        Selection before;
        int32_t row, col;
        Selection after;
    };
    const Case cases[] = {
        {{3, 3, 3, 3, 3, 3}, 5, 5, {3, 3, 3, 3, 5, 5}},
        {{3, 3, 3, 3, 3, 3}, 1, 2, {3, 3, 1, 2, 3, 3}},
        {{3, 3, 3, 3, 3, 3}, 0, 0, {3, 3, 1, 1, 3, 3}},  // the headers count as row and column 1
        {{0, 2, 0, 2, 0, 2}, 7, 5, {0, 2, 0, 2, 7, 5}},  // began on a letter: whole columns B…E
        {{4, 0, 4, 0, 4, 0}, 2, 3, {4, 0, 2, 0, 4, 3}},  // began on a number: whole rows 2…4
        {{0, 0, 0, 0, 0, 0}, 5, 5, {0, 0, 0, 0, 0, 0}},  // the corner: nothing changes
    };
    for (const Case& c : cases) {
        Selection s = c.before;
        extendBlock(s, c.row, c.col);
        EXPECT_EQ(s, c.after) << c.row << "," << c.col;
    }
}

TEST(GridInteraction, ClicksAndDragsSelect) {
    Grid g;
    // Header drag: a letter, then three letters to the right: columns B to E whole.
    g.drag(Grid::colX(2), 10, Grid::colX(5), 10);
    EXPECT_EQ(g.selection, (Selection{0, 2, 0, 2, 0, 5}));
    // Dragging from a letter down into the cells still selects whole columns.
    g.drag(Grid::colX(2), 10, Grid::colX(3), Grid::rowY(6));
    EXPECT_EQ(g.selection, (Selection{0, 2, 0, 2, 6, 3}));
    EXPECT_TRUE(g.selection.isWholeColumns());
    // A row number selects the row, the corner the whole table.
    g.click(10, Grid::rowY(4));
    EXPECT_EQ(g.selection, (Selection{4, 0, 4, 0, 4, 0}));
    g.click(10, 10);
    EXPECT_EQ(g.selection, (Selection{0, 0, 0, 0, 0, 0}));
    // Shift+click after the corner changes nothing.
    g.click(Grid::colX(5), Grid::rowY(5), true);
    EXPECT_EQ(g.selection, (Selection{0, 0, 0, 0, 0, 0}));
    // Shift+click after clicking C3 selects C3:E5; a drag in the cells selects the rectangle.
    g.click(Grid::colX(3), Grid::rowY(3));
    EXPECT_EQ(g.selection, (Selection{3, 3, 3, 3, 3, 3}));
    g.click(Grid::colX(5), Grid::rowY(5), true);
    EXPECT_EQ(g.selection, (Selection{3, 3, 3, 3, 5, 5}));
    g.drag(Grid::colX(4), Grid::rowY(6), Grid::colX(2), Grid::rowY(2));
    EXPECT_EQ(g.selection, (Selection{6, 4, 2, 2, 6, 4}));
}

TEST(GridInteraction, ButtonDownTellsWhatToDo) {
    Grid g;
    ButtonDownResult cell = g.mouse.buttonDown(Grid::colX(2), Grid::rowY(2), false);
    EXPECT_TRUE(cell.restartStatistics);
    EXPECT_TRUE(cell.repaint);
    g.mouse.buttonUp(true);
    cell = g.mouse.buttonDown(Grid::colX(2), Grid::rowY(2), false);  // the same single cell again
    EXPECT_TRUE(cell.restartStatistics);
    EXPECT_FALSE(cell.repaint);
    g.mouse.buttonUp(true);
    const ButtonDownResult border = g.mouse.buttonDown(108, 10, false);
    EXPECT_TRUE(border.drawDragLine);
    EXPECT_FALSE(border.restartStatistics);
    EXPECT_EQ(g.settings.mouseMode, MouseMode::ColumnBorder);
    EXPECT_EQ(g.settings.dragLast, 108);
    g.mouse.buttonUp(true);
    EXPECT_EQ(g.settings.mouseMode, MouseMode::Idle);
}

TEST(GridInteraction, DragBeyondTheEdgesScrollsPerMove) {
    Grid g;
    const Pane& p = g.layout.mainPane();
    g.mouse.buttonDown(Grid::colX(2), Grid::rowY(2), false);
    // 50 pixels below the window: 50 + 18 unscaled pixels per move, none while the mouse rests.
    EXPECT_TRUE(g.mouse.dragSelectTo(400, p.bottom + 50));
    EXPECT_EQ(g.layout.mainPane().scrollY, 68);
    g.mouse.dragSelectTo(400, p.bottom + 50);
    EXPECT_EQ(g.layout.mainPane().scrollY, 136);
    // Above the cells (their top is 20): 5 pixels above gives 5 + 18 back.
    g.mouse.dragSelectTo(400, 15);
    EXPECT_EQ(g.layout.mainPane().scrollY, 136 - 23);
    // Right of the window: distance plus a default column width.
    g.mouse.dragSelectTo(p.right + 10, 300);
    EXPECT_EQ(g.layout.mainPane().scrollX, 84);
    g.mouse.buttonUp(false);
    // Whole columns never scroll up or down, the whole table not at all.
    g.click(Grid::colX(2), 10);
    g.mouse.buttonDown(Grid::colX(2), 10, false);
    g.mouse.dragSelectTo(400, p.bottom + 50);
    EXPECT_EQ(g.layout.mainPane().scrollY, 136 - 23);
    g.mouse.buttonUp(false);
    g.mouse.buttonDown(10, 10, false);
    g.mouse.dragSelectTo(p.right + 10, p.bottom + 50);
    EXPECT_EQ(g.layout.mainPane().scrollX, 84);
    EXPECT_EQ(g.selection, (Selection{0, 0, 0, 0, 0, 0}));
}

TEST(GridInteraction, BorderDragGivesTheNewSize) {
    struct Case {
        double zoom;
        bool rows;
        int32_t from, to;  // screen position of the border and of the release
        bool samePlace;
        bool resize;
        int32_t index, size;
    };
    // At zoom 2 the row numbers are 68 wide and the letters 40 high: B's border is at 68 + 2 × 148.
    const Case cases[] = {
        {1.0, false, 182, 212, false, true, 2, 104},  // B 30 pixels wider
        {2.0, false, 364, 394, false, true, 2, 89},   // 30 screen pixels are 15 unscaled
        {1.0, false, 182, 100, false, true, 2, -1},   // under 1 pixel: no room at all
        {1.0, false, 182, 107, false, true, 2, -1},   // down to 0 pixels
        {1.0, false, 182, 212, true, false, 0, 0},    // released where pressed: nothing
        {1.0, true, 38, 48, false, true, 1, 28},      // row 1 10 pixels higher
        {2.0, true, 76, 96, false, true, 1, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " " << c.rows << " " << c.from << "→" << c.to);
        Grid g;
        g.layout.setZoom(c.zoom);
        const int32_t x = c.rows ? 10 : c.from, y = c.rows ? c.from : 10;
        ASSERT_TRUE(g.mouse.buttonDown(x, y, false).drawDragLine);
        const MouseMoveResult moved = g.mouse.mouseMove(c.rows ? 10 : c.to, c.rows ? c.to : 10);
        EXPECT_TRUE(moved.moveDragLine);
        EXPECT_EQ(moved.erasedLine, c.from);
        EXPECT_EQ(g.settings.dragLast, c.to);
        const ButtonUpResult up = g.mouse.buttonUp(c.samePlace);
        EXPECT_TRUE(up.eraseDragLine);
        EXPECT_EQ(up.rows, c.rows);
        EXPECT_EQ(up.resize, c.resize);
        if (c.resize) {
            EXPECT_EQ(up.index, c.index);
            EXPECT_EQ(up.size, c.size);
        }
    }
}

TEST(GridInteraction, DragLineIsAThreePixelBandAcrossTheClientArea) {
    const ScreenRect client{0, 0, 800, 600};
    EXPECT_EQ(dragLineBand(false, 200, client), (ScreenRect{199, 0, 202, 600}));
    EXPECT_EQ(dragLineBand(true, 50, client), (ScreenRect{0, 49, 800, 52}));
}

TEST(GridInteraction, FilterButtonPressAndRelease) {
    Grid g;
    g.model.filterState().columns[cellKey(1, 2)] = {};
    const ButtonDownResult down = g.mouse.buttonDown(180, 36, false);
    EXPECT_TRUE(down.repaint);  // shows pressed
    EXPECT_EQ(g.settings.mouseMode, MouseMode::FilterButton);
    g.mouse.mouseMove(108, 10);  // over a border while held: the button stays the one pressed
    EXPECT_EQ(g.settings.hitValue, 1);
    EXPECT_EQ(g.settings.hitIndex, 2);
    const ButtonUpResult up = g.mouse.buttonUp(false);
    EXPECT_TRUE(up.openFilter);
    EXPECT_EQ(up.filterRow, 1);
    EXPECT_EQ(up.filterColumn, 2);
    EXPECT_EQ(g.selection, Selection{});  // the selection stays
}

TEST(GridInteraction, DoubleClicksFitGrowOrEdit) {
    using R = DoubleClickResult;
    struct Case {
        Selection selection;
        int32_t x, y;
        R::Kind kind;
        int32_t a, b;  // first and last to fit, or rows and columns to grow to
    };
    // A 10 × 5 table: its cells end at x = 34 + 4 × 74 = 330 and y = 20 + 9 × 18 = 182.
    const Case cases[] = {
        {{2, 2, 2, 2, 2, 2}, 182, 10, R::FitColumns, 2, 2},
        {{0, 2, 0, 2, 0, 4}, 182, 10, R::FitColumns, 2, 4},  // B in the selected whole columns B…D
        {{0, 3, 0, 3, 0, 4}, 182, 10, R::FitColumns, 2, 2},  // B outside them
        {{0, 0, 0, 0, 0, 0}, 182, 10, R::FitColumns, 2, 2},
        {{2, 0, 1, 0, 3, 0}, 10, 38, R::FitRows, 1, 3},
        {{2, 2, 2, 2, 2, 2}, 10, 38, R::FitRows, 1, 1},
        {{2, 2, 2, 2, 2, 2}, 400, 100, R::GrowTable, 10, 31},   // right of the last column
        {{2, 2, 2, 2, 2, 2}, 100, 250, R::GrowTable, 310, 5},   // below the last row
        {{2, 2, 2, 2, 2, 2}, 400, 250, R::GrowTable, 310, 31},  // beyond both
        {{2, 2, 2, 2, 2, 2}, 100, 100, R::OpenEditor, 0, 0},
        {{0, 2, 0, 2, 0, 2}, 100, 100, R::Nothing, 0, 0},        // whole columns: no editor
        {{0, 0, 0, 0, 0, 0}, 10, 10, R::Nothing, 0, 0},         // the corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Grid g(10, 5);
        g.selection = c.selection;
        const R r = g.mouse.doubleClick(c.x, c.y);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(g.settings.mouseMode, MouseMode::Idle);
        if (c.kind == R::FitColumns || c.kind == R::FitRows) {
            EXPECT_EQ(r.first, c.a);
            EXPECT_EQ(r.last, c.b);
        } else if (c.kind == R::GrowTable) {
            EXPECT_EQ(r.rows, c.a);
            EXPECT_EQ(r.cols, c.b);
        }
    }
}

TEST(GridInteraction, MovesStartFromTheBlocksFirstCell) {
    using K = KeyAction;
    struct Case {
        Selection before;
        K move;
        bool moved;
        int32_t row, col;
    };
    const Case cases[] = {
        {{5, 0, 5, 0, 5, 0}, K::MoveRight, true, 5, 1},  // a whole row becomes its first cell
        {{5, 0, 5, 0, 5, 0}, K::MoveDown, true, 6, 0},   // the next whole row
        {{5, 0, 5, 0, 5, 0}, K::MoveLeft, false, 0, 0},
        {{0, 3, 0, 3, 0, 3}, K::MoveRight, true, 0, 4},  // the next whole column
        {{0, 3, 0, 3, 0, 3}, K::MoveDown, true, 1, 3},
        {{0, 3, 0, 3, 0, 3}, K::MoveUp, false, 0, 0},
        {{3, 3, 3, 3, 5, 5}, K::MoveRight, true, 3, 4},
        {{3, 3, 3, 3, 5, 5}, K::MoveDown, true, 4, 3},
        {{3, 3, 3, 3, 5, 5}, K::MoveUp, true, 2, 3},
        {{1, 1, 1, 1, 1, 1}, K::MoveLeft, false, 0, 0},
        {{1, 1, 1, 1, 1, 1}, K::MoveUp, false, 0, 0},
        {{1, 1, 1, 1, 1, 1}, K::MoveHome, false, 0, 0},
        {{1, 1, 1, 1, 1, 1}, K::MoveFirstCell, false, 0, 0},
        {{1, 1, 1, 1, 1, 1}, K::MoveEnd, true, 1, 25},
        {{1, 1, 1, 1, 1, 1}, K::MoveLastCell, true, 299, 25},
        {{4, 5, 4, 5, 4, 5}, K::MoveHome, true, 4, 1},
        {{4, 5, 4, 5, 4, 5}, K::MoveFirstCell, true, 1, 1},
        {{299, 25, 299, 25, 299, 25}, K::MoveRight, false, 0, 0},
        {{299, 25, 299, 25, 299, 25}, K::MoveDown, false, 0, 0},
        {{299, 25, 299, 25, 299, 25}, K::MoveEnd, false, 0, 0},
        {{299, 25, 299, 25, 299, 25}, K::MoveLastCell, false, 0, 0},
        {{2, 2, 2, 2, 2, 2}, K::Copy, false, 0, 0},  // not a move
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before.firstRow << "," << c.before.firstCol << " " << int(c.move));
        Grid g;
        g.selection = c.before;
        EXPECT_EQ(g.mouse.move(c.move), c.moved);
        const Selection expected = c.moved ? Selection{c.row, c.col, c.row, c.col, c.row, c.col} : c.before;
        EXPECT_EQ(g.selection, expected);
    }
}

TEST(GridInteraction, MovesBringTheTargetIntoView) {
    Grid g;
    g.selection = {1, 1, 1, 1, 1, 1};
    ASSERT_TRUE(g.mouse.move(KeyAction::MoveLastCell));
    const Pane& pane = g.layout.mainPane();
    const ScreenRect cell = g.layout.toScreen(pane, g.layout.cellRect(299, 25));
    EXPECT_LE(cell.bottom, pane.bottom);
    EXPECT_LE(cell.right, pane.right);
    // A whole column moved right stays at the rows shown.
    const int32_t scrollY = pane.scrollY;
    g.selection = {0, 3, 0, 3, 0, 3};
    ASSERT_TRUE(g.mouse.move(KeyAction::MoveRight));
    EXPECT_EQ(g.layout.mainPane().scrollY, scrollY);
}

TEST(GridInteraction, PageMoves) {
    Grid g;
    // The page is the pane's height less the letter strip: 600 − 20 − 0 + 1 = 581 pixels. From A1 the
    // point 581 pixels lower lies in row 33 (content y 581 / 18).
    g.selection = {1, 1, 1, 1, 1, 1};
    ASSERT_TRUE(g.mouse.move(KeyAction::PageDown));
    EXPECT_EQ(g.selection, (Selection{33, 1, 33, 1, 33, 1}));
    const Pane& pane = g.layout.mainPane();
    EXPECT_EQ(g.layout.toScreen(pane, g.layout.cellRect(33, 1)).bottom, pane.bottom);  // ends at the edge
    ASSERT_TRUE(g.mouse.move(KeyAction::PageUp));
    EXPECT_EQ(g.selection.firstRow, 1);
    EXPECT_FALSE(g.mouse.move(KeyAction::PageUp));
    g.selection = {299, 2, 299, 2, 299, 2};
    EXPECT_FALSE(g.mouse.move(KeyAction::PageDown));

    // A row taller than the page: the same row again, so the view scrolls one page instead.
    Grid tall;
    tall.model.setInteger(1, 0, 2000);
    tall.layout.refreshLayout();
    tall.selection = {1, 1, 1, 1, 1, 1};
    ASSERT_TRUE(tall.mouse.move(KeyAction::PageDown));
    EXPECT_EQ(tall.selection, (Selection{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(tall.layout.mainPane().scrollY, 581);
}

TEST(GridInteraction, ShiftStretchesTheBlockAndCtrlJumps) {
    using K = KeyAction;
    struct Case {
        Selection before;
        K key;
        bool changed;
        Selection after;
    };
    // Row 3 holds texts in C…E and H; column B numbers in rows 2…4 and 9. Column F is hidden.
    const Case cases[] = {
        {{3, 3, 3, 3, 3, 3}, K::ExtendRight, true, {3, 3, 3, 3, 3, 4}},
        {{3, 3, 3, 3, 3, 4}, K::ExtendDown, true, {3, 3, 3, 3, 4, 4}},
        {{3, 3, 3, 3, 4, 4}, K::ExtendLeft, true, {3, 3, 3, 3, 4, 3}},
        {{3, 3, 3, 3, 3, 3}, K::ExtendLeft, true, {3, 3, 3, 2, 3, 3}},   // the anchor stays
        {{3, 3, 3, 3, 3, 3}, K::ExtendUp, true, {3, 3, 2, 3, 3, 3}},
        {{3, 5, 3, 5, 3, 5}, K::ExtendRight, true, {3, 5, 3, 5, 3, 7}},   // over the hidden column F
        {{1, 1, 1, 1, 1, 1}, K::ExtendUp, false, {1, 1, 1, 1, 1, 1}},
        {{3, 3, 3, 3, 3, 3}, K::ExtendJumpRight, true, {3, 3, 3, 3, 3, 5}},
        {{3, 3, 3, 3, 3, 5}, K::ExtendJumpRight, true, {3, 3, 3, 3, 3, 8}},
        {{2, 2, 2, 2, 2, 2}, K::ExtendJumpDown, true, {2, 2, 2, 2, 4, 2}},
        {{4, 4, 4, 4, 4, 4}, K::ExtendHome, true, {4, 4, 4, 1, 4, 4}},
        {{4, 4, 4, 4, 4, 4}, K::ExtendEnd, true, {4, 4, 4, 4, 4, 25}},
        {{4, 4, 4, 4, 4, 4}, K::ExtendFirstCell, true, {4, 4, 1, 1, 4, 4}},
        {{4, 4, 4, 4, 4, 4}, K::ExtendLastCell, true, {4, 4, 4, 4, 299, 25}},
        {{1, 2, 1, 2, 1, 2}, K::ExtendPageDown, true, {1, 2, 1, 2, 33, 2}},  // a page is 581 pixels
        {{1, 2, 1, 2, 33, 2}, K::ExtendPageUp, true, {1, 2, 1, 2, 1, 2}},
        {{0, 3, 0, 3, 0, 3}, K::ExtendRight, true, {0, 3, 0, 3, 0, 4}},   // whole columns stay whole
        {{0, 3, 0, 3, 0, 3}, K::ExtendDown, false, {0, 3, 0, 3, 0, 3}},
        {{0, 2, 0, 2, 0, 2}, K::ExtendJumpRight, true, {0, 2, 0, 2, 0, 25}},  // along row 1, all blank
        {{5, 0, 5, 0, 5, 0}, K::ExtendDown, true, {5, 0, 5, 0, 6, 0}},
        {{5, 0, 5, 0, 5, 0}, K::ExtendRight, false, {5, 0, 5, 0, 5, 0}},
        {{0, 0, 0, 0, 0, 0}, K::ExtendRight, false, {0, 0, 0, 0, 0, 0}},
        {{3, 3, 3, 3, 4, 4}, K::SelectColumns, true, {0, 3, 0, 3, 0, 4}},
        {{3, 3, 3, 3, 4, 4}, K::SelectRows, true, {3, 0, 3, 0, 4, 0}},
        {{3, 3, 3, 3, 3, 3}, K::JumpRight, true, {3, 5, 3, 5, 3, 5}},
        {{3, 5, 3, 5, 3, 5}, K::JumpRight, true, {3, 8, 3, 8, 3, 8}},
        {{3, 4, 3, 3, 5, 5}, K::JumpDown, true, {299, 3, 299, 3, 299, 3}},  // from the first cell, C3
        {{0, 2, 0, 2, 0, 2}, K::JumpDown, true, {2, 2, 2, 2, 2, 2}},        // from B1, a blank
        {{3, 1, 3, 1, 3, 1}, K::JumpLeft, false, {3, 1, 3, 1, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before.firstRow << "," << c.before.firstCol << " " << int(c.key));
        Grid g;
        for (int32_t col : {3, 4, 5, 8}) g.model.setText(3, col, u"t");
        for (int32_t row : {2, 3, 4, 9}) g.model.setInteger(row, 2, row);
        g.model.setColumnHidden(6, true);
        g.layout.refreshLayout();
        g.selection = c.before;
        EXPECT_EQ(g.mouse.move(c.key), c.changed);
        EXPECT_EQ(g.selection, c.after);
        EXPECT_EQ(selectsWithKeys(c.key), c.key != K::JumpRight && c.key != K::JumpDown && c.key != K::JumpLeft);
    }
}

TEST(GridInteraction, TheStretchedEndComesIntoView) {
    Grid g;
    g.selection = {1, 1, 1, 1, 1, 1};
    ASSERT_TRUE(g.mouse.move(KeyAction::ExtendLastCell));
    const Pane& pane = g.layout.mainPane();
    const ScreenRect end = g.layout.toScreen(pane, g.layout.cellRect(299, 25));
    EXPECT_LE(end.bottom, pane.bottom);
    EXPECT_LE(end.right, pane.right);
    EXPECT_GT(pane.scrollY, 0);
}

TEST(GridInteraction, KeyTable) {
    using K = KeyAction;
    struct Case {
        int key;
        bool ctrl, alt, shift;
        K action;
    };
    const Case cases[] = {
        {GridKey::End, true, false, false, K::MoveLastCell},
        {GridKey::Home, true, false, false, K::MoveFirstCell},
        {'A', true, false, false, K::SelectAll},
        {'C', true, false, false, K::Copy},
        {'D', true, false, false, K::Clear},
        {'F', true, false, false, K::Find},
        {'G', true, false, false, K::GoTo},
        {'H', true, false, false, K::Replace},
        {'I', true, false, false, K::Insert},
        {'K', true, false, false, K::Split},
        {'L', true, false, false, K::Append},
        {'N', true, false, false, K::New},
        {'O', true, false, false, K::Open},
        {'S', true, false, false, K::Save},
        {'V', true, false, false, K::Paste},
        {'X', true, false, false, K::Cut},
        {'Y', true, false, false, K::Redo},
        {'Z', true, false, false, K::Undo},
        {'F', true, true, false, K::ToggleFilter},
        {'S', true, true, false, K::SaveAs},
        {'A', false, true, false, K::ReplaceAll},
        {'R', false, true, false, K::ReplaceNext},
        {GridKey::Tab, false, false, true, K::MoveLeft},
        {GridKey::Enter, false, false, true, K::MoveUp},
        {GridKey::F3, false, false, true, K::FindPrevious},
        {GridKey::Tab, false, false, false, K::MoveRight},
        {GridKey::Right, false, false, false, K::MoveRight},
        {GridKey::Enter, false, false, false, K::MoveDown},
        {GridKey::Down, false, false, false, K::MoveDown},
        {GridKey::Left, false, false, false, K::MoveLeft},
        {GridKey::Up, false, false, false, K::MoveUp},
        {GridKey::Home, false, false, false, K::MoveHome},
        {GridKey::End, false, false, false, K::MoveEnd},
        {GridKey::PageUp, false, false, false, K::PageUp},
        {GridKey::PageDown, false, false, false, K::PageDown},
        {GridKey::Delete, false, false, false, K::Clear},
        {GridKey::F3, false, false, false, K::FindNext},
        {GridKey::F1, false, false, false, K::Help},
        {GridKey::F1, true, false, false, K::None},
        // The spreadsheet habits: Ctrl+arrows jump, Shift stretches the block, Space takes lines.
        {GridKey::Left, true, false, false, K::JumpLeft},
        {GridKey::Down, true, false, false, K::JumpDown},
        {GridKey::Right, false, false, true, K::ExtendRight},
        {GridKey::Up, false, false, true, K::ExtendUp},
        {GridKey::Home, false, false, true, K::ExtendHome},
        {GridKey::End, false, false, true, K::ExtendEnd},
        {GridKey::PageUp, false, false, true, K::ExtendPageUp},
        {GridKey::PageDown, false, false, true, K::ExtendPageDown},
        {GridKey::Right, true, false, true, K::ExtendJumpRight},
        {GridKey::Up, true, false, true, K::ExtendJumpUp},
        {GridKey::Home, true, false, true, K::ExtendFirstCell},
        {GridKey::End, true, false, true, K::ExtendLastCell},
        {GridKey::Space, true, false, false, K::SelectColumns},
        {GridKey::Space, false, false, true, K::SelectRows},
        // Everything else does nothing.
        {'C', true, false, true, K::None},
        {'Z', true, true, false, K::None},
        {'C', false, false, false, K::None},
        {'B', true, false, false, K::None},
        {GridKey::Tab, true, false, false, K::None},
        {GridKey::Right, false, true, false, K::None},
        {GridKey::Right, true, true, false, K::None},
        {GridKey::PageDown, true, false, false, K::None},
        {GridKey::Space, false, false, false, K::None},
        {GridKey::Space, true, false, true, K::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyAction(c.key, c.ctrl, c.alt, c.shift), c.action)
            << c.key << " ctrl " << c.ctrl << " alt " << c.alt << " shift " << c.shift;
}

TEST(GridInteraction, SelectAllOnlyChangesAnotherSelection) {
    Grid g;
    g.selection = {3, 3, 3, 3, 5, 5};
    EXPECT_TRUE(g.mouse.selectAll());
    EXPECT_EQ(g.selection, (Selection{0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(g.mouse.selectAll());
}

}  // namespace
