// The grid layout: sizes, spans, scroll ranges, visible ranges, zoom, frozen panes and going to a cell.
#include "GridFakes.h"
#include "model/Table.h"
#include "view/GridLayout.h"

#include <gtest/gtest.h>

namespace {

using Grid = LayoutUnderTest;

// Each test builds its own Grid, which ties a GridLayout to a fake model, surface, scroll bars and
// selection. It then drives the layout through calls such as scrollBy, setZoom or toggleFreeze and
// reads the result back from the panes, the bars or the selection. The numbers follow from a view
// of 800 × 600 pixels, rows of 18, columns of 74, a letter strip 20 high and a row-number strip 34
// wide. Scroll positions and content sizes are unscaled, while scroll bars and screen rectangles
// are in zoomed pixels. Index 0 on either axis is the header, so cells start at 1.
TEST(GridLayout, SizesAndRowHeaderWidth) {
    Grid g;
    EXPECT_EQ(g.layout.rowHeight(0), 20);
    EXPECT_EQ(g.layout.rowHeight(1), 18);
    // The default grid ends at row 299, so 300 is one past the end. An index outside the table
    // measures 0.
    EXPECT_EQ(g.layout.rowHeight(300), 0);
    EXPECT_EQ(g.layout.rowHeight(-1), 0);
    EXPECT_EQ(g.layout.columnWidth(1), 74);
    g.model.setInteger(0, 2, 120);
    g.model.setNumber(3, 0, 30.7);  // a workbook import stores sizes as reals: truncated
    // A negative stored size counts as 0, just as the hidden flag on column 3 does below.
    g.model.setInteger(4, 0, -5);
    g.model.setFlag(0, 3, 1);
    EXPECT_EQ(g.layout.columnWidth(2), 120);
    EXPECT_EQ(g.layout.rowHeight(3), 30);
    EXPECT_EQ(g.layout.rowHeight(4), 0);
    EXPECT_EQ(g.layout.columnWidth(3), 0);
    // Two-digit row numbers on screen: 2 × 7 + 8 = 22 < 34.
    EXPECT_EQ(g.layout.rowHeaderWidth(), 34);
    // Zoom scales the finished header width, 34 × 2 = 68, and the surface is given a font height
    // that is already zoomed.
    g.layout.setZoom(2.0);
    EXPECT_EQ(g.layout.rowHeaderWidth(), 68);
    EXPECT_EQ(g.surface.fontHeight, 24);
}

TEST(GridLayout, ScreenSpansSkipHiddenLinesAndRoundFromTheRunningSum) {
    Grid g;
    g.model.setFlag(0, 2, 1);  // column 2 hidden
    const Pane& pane = g.layout.mainPane();
    // Spans have inclusive ends and start one pixel after the running sum. From offset 100, column
    // 1 covers 101 to 174. Hidden column 2 yields no entry and adds nothing, so column 3 starts at
    // 175.
    EXPECT_EQ(g.layout.columnSpans(pane, 1, 3, 100),
              (std::vector<ScreenSpan>{{1, 101, 174}, {3, 175, 248}}));
    EXPECT_EQ(g.layout.rowSpans(pane, 1, 2, 10), (std::vector<ScreenSpan>{{1, 11, 28}, {2, 29, 46}}));
    g.layout.setZoom(1.5);  // 18 × 1.5 = 27 per row
    EXPECT_EQ(g.layout.rowSpans(g.layout.mainPane(), 1, 2, 0),
              (std::vector<ScreenSpan>{{1, 1, 27}, {2, 28, 54}}));
}

TEST(GridLayout, RowHeaderWidensWithMoreDigits) {
    Grid g(200000, 3);
    EXPECT_EQ(g.layout.rowHeaderWidth(), 34);
    // The strip is sized for the row numbers in view, not for the table's row count. The same
    // 200000 rows need only 34 pixels while the top is shown, and going back to row 1 narrows the
    // strip again.
    g.layout.ensureVisible(150000, 1);  // six digits: 6 × 7 + 8 = 50
    EXPECT_EQ(g.layout.rowHeaderWidth(), 50);
    g.layout.goTo(1, 1);
    EXPECT_EQ(g.layout.rowHeaderWidth(), 34);
}

// With only header row 0 and header column 0 there is no cell to show, yet the pane still starts
// at 1, 1. The content size is 0, so the scroll range is just the margin of 150, scaled by the
// zoom.
TEST(GridLayout, HeaderOnlyTableScrollRanges) {
    for (double zoom : {1.0, 2.0}) {
        Grid g(1, 1);
        g.layout.setZoom(zoom);
        EXPECT_EQ(g.layout.mainPane().topRow, 1);
        EXPECT_EQ(g.layout.mainPane().leftCol, 1);
        EXPECT_EQ(g.bars.bars[1].max, rnd(150 * zoom));
        EXPECT_EQ(g.bars.bars[0].max, rnd(150 * zoom));
    }
}

TEST(GridLayout, ScrollRangesAndPagesAtZoomOneAndTwo) {
    Grid g(101, 11);  // 100 rows of 18, 10 columns of 74
    // Bar 1 is the vertical one and bar 0 the horizontal one. The maximum is content plus margin,
    // in zoomed pixels.
    EXPECT_EQ(g.bars.bars[1].max, 150 + 1800);
    EXPECT_EQ(g.bars.bars[1].page, 600 - 20 + 1);
    EXPECT_EQ(g.bars.bars[0].max, 150 + 740);
    EXPECT_EQ(g.bars.bars[0].page, 800 - 34 + 1);
    g.layout.setZoom(2.0);
    EXPECT_EQ(g.bars.bars[1].max, 2 * (150 + 1800));
    // The page is what the window leaves beside the header strip. The window keeps its 600 pixels
    // while the strip doubles to 40, so the page shrinks as the zoom grows.
    EXPECT_EQ(g.bars.bars[1].page, 600 - 40 + 1);
    EXPECT_EQ(g.bars.bars[0].page, 800 - 68 + 1);
}

TEST(GridLayout, VisibleRangeAndCellAtPoint) {
    Grid g;
    const VisibleRange v = g.layout.visibleRange(g.layout.mainPane());
    EXPECT_EQ(v.topRow, 1);
    // A line that is only partly visible counts. Row 32 ends at 20 + 32 × 18 = 596, which leaves
    // four pixels for row 33.
    EXPECT_EQ(v.bottomRow, 33);  // 20 + 33 × 18 = 614 ≥ 600
    EXPECT_EQ(v.rightCol, 11);   // 34 + 11 × 74 = 848 ≥ 800
    EXPECT_EQ(v.cornerRect, (ScreenRect{0, 0, 34, 20}));
    EXPECT_EQ(v.cellsRect, (ScreenRect{34, 20, 800, 600}));

    using Cell = std::pair<int32_t, int32_t>;
    // Row 1 covers y 21 to 38 and column 1 covers x 35 to 108, so one pixel further on both axes
    // is already cell 2, 2. On a header strip the index across the strip is 0 and the other one
    // still follows the point: y 100 lies 80 pixels into the rows, which is row 5.
    const std::vector<std::pair<std::pair<int, int>, Cell>> cases = {
        {{35, 21}, {1, 1}},
        {{34 + 74, 20 + 18}, {1, 1}},      // the right and bottom edges belong to the cell
        {{34 + 75, 20 + 19}, {2, 2}},
        {{10, 100}, {5, 0}},               // the row-number strip
        {{100, 10}, {0, 1}},               // the letter strip
        {{10, 10}, {0, 0}},                // the corner
        {{799, 599}, {33, 11}},
    };
    for (const auto& [point, cell] : cases)
        EXPECT_EQ(g.layout.cellAtPoint(point.first, point.second, false), cell) << point.first << "," << point.second;
    EXPECT_EQ(g.layout.cellAtPoint(10, 10, true), (Cell{0, 0}));
}

TEST(GridLayout, HiddenRowsTakeNoSpace) {
    Grid g;
    // A row's hidden flag sits in its header cell in column 0, as a column's sits in row 0.
    g.model.setFlag(5, 0, 1);
    g.model.setFlag(6, 0, 1);
    g.layout.refreshLayout();
    // Row 4 ends at 20 + 4 × 18 = 92; the next pixel row belongs to row 7.
    EXPECT_EQ(g.layout.cellAtPoint(100, 93, false).first, 7);
    // Only rows 1 to 4 still add height above row 7, so its content offset is 72 rather than 108.
    EXPECT_EQ(g.layout.rowSpan(7, 7).y1, 4 * 18);
    EXPECT_EQ(g.layout.mainPane().contentHeight, (299 - 2) * 18);
}

TEST(GridLayout, ScrollingStopsAtTheMarginAndPerAxis) {
    Grid g(101, 11);
    g.layout.scrollBy(0, 100000);
    // This is a reference into the layout, so the checks further down see the state after the
    // latest scroll.
    const Pane& m = g.layout.mainPane();
    EXPECT_EQ(m.scrollY, 150 + 1800 - 601);  // view height 601 unscaled pixels
    // The limit 1349 falls inside row 75, which starts at 74 × 18 = 1332. topRowY is the start of
    // the first drawn row, so it may lie above scrollY but not below it.
    EXPECT_EQ(m.topRowY, (m.topRow - 1) * 18);
    EXPECT_LE(m.topRowY, m.scrollY);
    g.layout.scrollBy(0, -100000);
    EXPECT_EQ(m.scrollY, 0);
    EXPECT_EQ(m.topRow, 1);
    // At the right limit a request that also moves down still moves down.
    g.layout.scrollBy(100000, 0);
    const int32_t right = m.scrollX;
    // The two axes are clamped separately. If a blocked axis cancelled the whole request, scrollY
    // would stay 0 here.
    g.layout.scrollBy(50, 36);
    EXPECT_EQ(m.scrollX, right);
    EXPECT_EQ(m.scrollY, 36);
    EXPECT_EQ(m.topRow, 2);  // row 2 ends exactly at the top edge: it is still the first row drawn
}

TEST(GridLayout, EnsureVisibleBringsCellsToTheNearEdge) {
    Grid g;
    // Row 100 lies below the view, so the layout scrolls just far enough for its bottom edge to
    // meet the window's bottom.
    g.layout.ensureVisible(100, 1);
    const ScreenRect below = g.layout.toScreen(g.layout.mainPane(), g.layout.cellRect(100, 1));
    EXPECT_EQ(below.bottom, 600);
    // Row 50 is now above the view. It comes in from the other side and stops directly under the
    // 20-pixel letter strip.
    g.layout.ensureVisible(50, 1);
    const ScreenRect above = g.layout.toScreen(g.layout.mainPane(), g.layout.cellRect(50, 1));
    EXPECT_EQ(above.top, 20);
}

TEST(GridLayout, ThumbDragAtZoomTwoMovesHalfAsFar) {
    Grid g(1000, 5);
    g.layout.setZoom(2.0);
    // The thumb position is in zoomed pixels: 100 on the bar is 100 / 2 = 50 in content units, and
    // the bar is then set back to 100.
    g.bars.bars[1].trackPos = 100;
    EXPECT_TRUE(g.layout.onScrollBar(true, ScrollThumbTrack));
    EXPECT_EQ(g.layout.mainPane().scrollY, 50);
    EXPECT_EQ(g.bars.bars[1].pos, 100);
    EXPECT_TRUE(g.layout.onScrollBar(true, ScrollLineDown));
    // A line step at zoom 2 moves 9 content units, which is 18 pixels on the screen.
    EXPECT_EQ(g.layout.mainPane().scrollY, 59);
    // ScrollEnd is not a scrolling request for the layout, so it reports false.
    EXPECT_FALSE(g.layout.onScrollBar(true, ScrollEnd));
}

TEST(GridLayout, ZoomStepsAndWheel) {
    Grid g;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(g.layout.zoomOut());
    // A step is 0.15. Four repeated subtractions from 1.0 end a rounding error below 0.4, and a
    // fifth step must still be granted from there before the sixth is refused.
    EXPECT_LT(g.layout.zoom(), 0.4);
    EXPECT_NEAR(g.layout.zoom(), 0.4, 1e-9);
    EXPECT_TRUE(g.layout.zoomOut());
    EXPECT_FALSE(g.layout.zoomOut());
    g.layout.setZoom(1.0);
    int steps = 0;
    while (g.layout.zoomIn()) ++steps;
    // 1 + 21 × 0.15 = 4.15, and the next step is refused. The loop counts only the calls that
    // returned true.
    EXPECT_EQ(steps, 21);
    EXPECT_NEAR(g.layout.zoom(), 4.15, 1e-9);
    g.layout.setZoom(1.0);
    // With the second argument set, the wheel zooms instead of scrolling. The third argument turns
    // a plain wheel move sideways, and a delta of -120 moves 200 either way.
    EXPECT_TRUE(g.layout.onWheel(120, true, false));
    EXPECT_NEAR(g.layout.zoom(), 1.15, 1e-12);
    g.layout.setZoom(1.0);
    g.layout.onWheel(-120, false, false);
    EXPECT_EQ(g.layout.mainPane().scrollY, 200);
    g.layout.onWheel(-120, false, true);
    EXPECT_EQ(g.layout.mainPane().scrollX, 200);
}

TEST(GridLayout, RefreshAfterDeletingRowsPullsBack) {
    Grid g(1000, 5);
    g.layout.scrollBy(0, 15000);
    ASSERT_GT(g.layout.mainPane().topRow, 800);
    // The rows are removed from the model while the view stands beyond row 800. refreshLayout has
    // to clamp the old scroll position to the 99 rows that remain.
    g.model.deleteRows(100, 999);
    g.layout.refreshLayout();
    const Pane& m = g.layout.mainPane();
    EXPECT_LE(m.topRow, 99);
    // At most the margin of empty space below the last row.
    const int32_t viewHeight = 601;
    EXPECT_LE(m.scrollY + viewHeight - m.contentHeight, 150);
    EXPECT_EQ(m.topRowY, (m.topRow - 1) * 18);
}

TEST(GridLayout, FreezeAtACellMakesFourPanes) {
    Grid g;
    // The selected cell becomes the first one that scrolls: columns 1 and 2 and rows 1 to 4 are
    // frozen. That puts the split at x 34 + 148 = 182 and y 20 + 72 = 92.
    g.selection = {5, 3, 5, 3, 5, 3};  // C5
    g.layout.toggleFreeze();
    ASSERT_EQ(g.layout.panes().size(), 4u);
    const ScreenRect c5 = g.layout.toScreen(g.layout.mainPane(), g.layout.cellRect(5, 3));
    EXPECT_EQ(g.layout.frozenX(), 34 + 2 * 74);
    EXPECT_EQ(g.layout.frozenY(), 20 + 4 * 18);
    EXPECT_EQ(c5.left, g.layout.frozenX());
    // The order of the panes matters to callers: 0 is the frozen corner, 1 the frozen rows to its
    // right, 2 the frozen columns below it, and 3 the main pane that scrolls both ways.
    const auto& p = g.layout.panes();
    EXPECT_EQ((ScreenRect{p[0].left, p[0].top, p[0].right, p[0].bottom}), (ScreenRect{0, 0, 182, 92}));
    EXPECT_EQ((ScreenRect{p[3].left, p[3].top, p[3].right, p[3].bottom}), (ScreenRect{182, 92, 800, 600}));
    EXPECT_EQ(p[3].topRow, 5);
    EXPECT_EQ(p[3].leftCol, 3);
    EXPECT_EQ(p[1].headerFlags, PaneHeader::ColumnLetters);
    EXPECT_EQ(p[2].headerFlags, PaneHeader::RowNumbers);
    EXPECT_EQ(&g.layout.paneOfCell(2, 2), &p[0]);
    EXPECT_EQ(&g.layout.paneOfCell(9, 9), &p[3]);
    EXPECT_EQ(g.layout.cellAtPoint(183, 93, false), (std::pair<int32_t, int32_t>{5, 3}));

    // Scrolling moves only the scrolling panes; the frozen corner stays.
    g.layout.scrollBy(0, 180);
    EXPECT_EQ(p[0].scrollY, 0);
    // The pane starts at 72, so 180 more gives 252, exactly where row 14 ends. A row ending at the
    // top edge still counts as the first one.
    EXPECT_EQ(p[3].topRow, 14);
    EXPECT_EQ(p[1].scrollY, 0);
    EXPECT_EQ(p[2].topRow, 14);
    // A second toggle unfreezes whatever the selection is. It empties the list behind p, so p must
    // not be indexed after this.
    g.layout.toggleFreeze();
    EXPECT_TRUE(g.layout.panes().empty());
    EXPECT_EQ(g.layout.frozenX(), 0);
}

TEST(GridLayout, FreezeWholeTableRowsOrColumns) {
    struct Case {
        Selection selection;
        size_t panes;
        // The first row and column that scroll, with 0 for an axis that is not frozen. One frozen
        // axis gives two panes, both give four.
        int32_t freezeRow, freezeCol;
    };
    // Row 3 freezes the rows above it, so its boundary is 3. Column A has nothing before it, so it
    // is frozen itself and the boundary moves to 2.
    const std::vector<Case> cases = {
        {{0, 0, 0, 0, 0, 0}, 4, 2, 2},  // select all freezes row 1 and column 1
        {{1, 1, 0, 1, 299, 1}, 2, 0, 2},  // column A as a whole column
        {{3, 1, 3, 0, 3, 25}, 2, 3, 0},   // row 3 as a whole row
    };
    for (const auto& c : cases) {
        Grid g;
        g.selection = c.selection;
        g.layout.toggleFreeze();
        EXPECT_EQ(g.layout.panes().size(), c.panes);
        EXPECT_EQ(g.layout.mainPane().freezeRow, c.freezeRow);
        EXPECT_EQ(g.layout.mainPane().freezeCol, c.freezeCol);
    }
}

TEST(GridLayout, FrozenPanesFollowResizeAndZoom) {
    Grid g;
    g.selection = {5, 3, 5, 3, 5, 3};
    g.layout.toggleFreeze();
    g.layout.scrollBy(0, 90);
    g.layout.setZoom(2.0);
    const auto& p = g.layout.panes();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(g.layout.frozenX(), 68 + 2 * 148);
    // minScrollY is where the scrolling part begins, so the difference is the distance scrolled by
    // the user. It is unscaled and must survive the zoom.
    EXPECT_EQ(p[3].scrollY - p[3].minScrollY, 90);  // the scrolled panes keep their place
    g.layout.onSize({0, 0, 500, 400});
    EXPECT_EQ(g.layout.panes()[3].right, 500);
}

TEST(GridLayout, GoToClampsIntoTheTable) {
    Grid g;
    // Row and column 0 are headers and cannot be selected, so the target is raised to 1. Targets
    // past the end fall back to the last cell.
    g.layout.goTo(0, 3);
    EXPECT_EQ(g.selection, (Selection{1, 3, 1, 3, 1, 3}));
    g.layout.goTo(-5, -5);
    EXPECT_EQ(g.selection.currentRow, 1);
    g.layout.goTo(100000, 99);
    EXPECT_EQ(g.selection, (Selection{299, 25, 299, 25, 299, 25}));
    const ScreenRect shown = g.layout.toScreen(g.layout.mainPane(), g.layout.cellRect(299, 25));
    EXPECT_LE(shown.bottom, 600);
    EXPECT_LE(shown.right, 800);

    // Leading blanks and one sign are accepted and reading stops at the first other character.
    // Without any digit there is no value, which differs from 0.
    EXPECT_EQ(parseLeadingInteger(u"  -12x"), -12);
    EXPECT_EQ(parseLeadingInteger(u"+7"), 7);
    EXPECT_EQ(parseLeadingInteger(u"abc"), std::nullopt);
    EXPECT_EQ(parseLeadingInteger(u""), std::nullopt);
}

TEST(GridLayout, BlockRects) {
    Grid g(11, 6);
    g.layout.refreshLayout();
    // A whole-column selection runs from header row 0, but its rectangle starts below the letter
    // strip at 20.
    const ScreenRect column = g.layout.blockScreenRect({1, 2, 0, 2, 10, 2});
    EXPECT_EQ(column.left, 34 + 74);
    EXPECT_EQ(column.top, 20);
    EXPECT_EQ(column.bottom, 20 + 10 * 18);
    // An all-zero selection means the whole table. Content rectangles leave the headers out, so 5
    // columns end at 370 and 10 rows at 180.
    const ContentRect all = g.layout.blockRect({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(all.x2, 5 * 74);
    EXPECT_EQ(all.y2, 10 * 18);
    const ContentRect rows = g.layout.blockRect({2, 1, 2, 0, 3, 5});
    EXPECT_EQ(rows.y1, 18);
    EXPECT_EQ(rows.y2, 54);
    EXPECT_EQ(rows.x2, 5 * 74);
}

TEST(GridLayout, ResetForNewDocument) {
    Grid g;
    g.selection = {5, 3, 5, 3, 5, 3};
    g.layout.toggleFreeze();
    g.layout.setZoom(2.0);
    g.layout.scrollBy(100, 100);
    g.layout.resetForNewDocument();
    EXPECT_TRUE(g.layout.panes().empty());
    EXPECT_EQ(g.layout.zoom(), 1.0);
    EXPECT_EQ(g.layout.mainPane().scrollY, 0);
    EXPECT_EQ(g.layout.mainPane().freezeRow, 0);
    // The reset drops freeze, zoom, scrolling and selection but keeps the window size.
    EXPECT_EQ(g.layout.mainPane().right, 800);
    EXPECT_EQ(g.selection, Selection{});
}

}  // namespace
