// The cell editor's placement, the command its commit builds, and where Enter and Tab move on.
#include "CommandFixtures.h"
#include "app/CellEditor.h"
#include "commands/CommandHistory.h"
#include "model/TableHeader.h"

#include <gtest/gtest.h>

namespace {

// An 800 × 600 client area whose cells start below a 20-pixel letter strip and right of a
// 34-pixel number strip.
constexpr ScreenRect kClient{0, 0, 799, 599};
// Edges are inclusive, so the cells measure 799 - 34 + 1 = 766 by 580 pixels.
constexpr ScreenRect kCells{34, 20, 799, 599};

// A measure that answers a fixed text size, never less than the rectangle.
TextBoxMeasure measuring(int32_t width, int32_t height) {
    // The size is captured by value, so the measure still works after this function returns. The +
    // 1 turns inclusive edges into a pixel count: inside 34..107 is 74 wide, so a measured width
    // of 10 is answered as 74.
    return [=](const ScreenRect& inside) {
        return std::pair<int32_t, int32_t>{std::max(width, inside.right - inside.left + 1),
                                           std::max(height, inside.bottom - inside.top + 1)};
    };
}

TEST(CellEditorPlacement, RectangleBySelectionKindAndText) {
    struct Case {
        const char* what;
        ScreenRect block;
        bool startEmpty;
        CellKind kind;
        TextBoxMeasure measure;
        ScreenRect rect;
        bool large;
        RendererMode mode;
    };
    using K = CellKind;
    // Rectangles that would pass the right or bottom edge move back instead of being cut: the text
    // 150 wide at 740 gets 650..799. The tall text is 190 high, so its width becomes 95, half of
    // that, and ends at 128. The large flag is expected for a plain editor over the whole table
    // too, so it does not stand for script modes alone.
    const Case cases[] = {
        {"typing over one cell", {34, 20, 107, 37}, true, K::Text, nullptr, {34, 20, 107, 37}, false, RendererMode::Plain},
        {"typing over a block", {34, 20, 255, 73}, true, K::Integer, nullptr, {34, 20, 255, 73}, false, RendererMode::Plain},
        // Whole columns and rows reach far beyond the window: only their visible part is covered.
        {"whole columns", {108, 20, 255, 5399}, true, K::Text, nullptr, {108, 20, 255, 599}, false, RendererMode::Plain},
        {"whole rows", {34, 38, 1924, 55}, true, K::Text, nullptr, {34, 38, 799, 55}, false, RendererMode::Plain},
        {"the whole table scrolled", {-500, -300, 5000, 9000}, true, K::Text, nullptr, {34, 20, 799, 599}, true, RendererMode::Plain},
        // Editing grows the editor to the text, at least half as wide as high.
        {"editing a long text", {34, 20, 107, 37}, false, K::Text, measuring(150, 30), {34, 20, 183, 49}, false, RendererMode::Plain},
        {"a tall text", {34, 20, 107, 37}, false, K::Text, measuring(10, 190), {34, 20, 128, 209}, false, RendererMode::Plain},
        {"near the right edge", {740, 20, 799, 37}, false, K::Text, measuring(150, 18), {650, 20, 799, 37}, false, RendererMode::Plain},
        {"near the bottom", {34, 580, 107, 597}, false, K::Text, measuring(74, 45), {34, 555, 107, 599}, false, RendererMode::Plain},
        // Script cells: at least 640 × 520, with room for the scroll bar and the gutter.
        {"an expression cell", {34, 20, 107, 37}, false, K::ExprtkScript, measuring(74, 18),
         {34, 20, 742, 540}, true, RendererMode::Expression},
        {"a C cell typed over", {34, 20, 107, 37}, true, K::CScript, nullptr, {34, 20, 742, 540}, true, RendererMode::C},
        {"a Python cell low on the screen", {300, 400, 373, 417}, true, K::PythonScript, nullptr,
         {159, 79, 799, 599}, true, RendererMode::Python},
    };
    for (const Case& c : cases) {
        // No case that starts empty has a measure, so the placement must manage without calling
        // one there. Only the cases that edit existing content supply a text size.
        CellEditorRequest request{c.block, kCells, kClient, c.startEmpty, c.kind, 48};
        const CellEditorPlacement p = placeCellEditor(request, c.measure);
        EXPECT_EQ(p.rect, c.rect) << c.what << ": " << p.rect.left << "," << p.rect.top << "," << p.rect.right << ","
                                  << p.rect.bottom;
        EXPECT_EQ(p.large, c.large) << c.what;
        EXPECT_EQ(p.rendererMode, c.mode) << c.what;
        // Both differences leave out the + 1 of inclusive edges, so they compare like with like.
        // This bounds the size alone; the position is covered by the exact rectangle above.
        EXPECT_LE(p.rect.right - p.rect.left, kClient.right - kClient.left) << c.what;
        EXPECT_LE(p.rect.bottom - p.rect.top, kClient.bottom - kClient.top) << c.what;
    }
}

TEST(CellEditorPlacement, RoomForTheCaretBesideAMeasuredText) {
    struct Case {
        const char* what;
        TextBoxMeasure measure;
        ScreenRect rect;
    };
    const Case cases[] = {
        // A text wider than its cell: the room goes beside it, right and below.
        {"a long text", measuring(150, 30), {34, 20, 186, 50}},
        // A short text in a wide cell: the cell has room enough, the editor is what it was.
        {"a short text", measuring(20, 12), {34, 20, 105, 35}},
        {"at the right edge", measuring(790, 12), {7, 20, 799, 35}},
    };
    for (const Case& c : cases) {
        CellEditorRequest request{{34, 20, 107, 37}, kCells, kClient, false, CellKind::Text, 48};
        // The room is added to the measured text before the editor is fitted to the window. The
        // long text needs 150 + 3 by 30 + 1 pixels, giving 34..186 and 20..50. At the right edge
        // 790 + 3 = 793 pixels end at 799, so the editor starts at 7 and covers part of the number
        // strip.
        request.roomWidth = 3;
        request.roomHeight = 1;
        EXPECT_EQ(placeCellEditor(request, c.measure).rect, c.rect) << c.what;
    }
}

// Each edge comes from whichever rectangle reaches further out, so a text that gets shorter while
// typing never shrinks the editor. In the second case the right edge is the new 186 while the
// bottom stays at the current 37.
TEST(CellEditorPlacement, TypingOnlyGrowsTheEditor) {
    const ScreenRect current{34, 20, 107, 37};
    EXPECT_EQ(grownEditorRect(current, {34, 20, 105, 35}), current);                // a shorter text
    EXPECT_EQ(grownEditorRect(current, {34, 20, 186, 35}), (ScreenRect{34, 20, 186, 37}));  // wider
    EXPECT_EQ(grownEditorRect(current, {34, 20, 105, 80}), (ScreenRect{34, 20, 107, 80}));  // more lines
    EXPECT_EQ(grownEditorRect(current, {0, 20, 799, 37}), (ScreenRect{0, 20, 799, 37}));    // moved left
}

// The least size of a script editor gives way to the window: 640 by 520 does not fit in 400 by
// 300, so the editor takes the whole client area, strips included, and starts at 0,0 rather than
// at the cell.
TEST(CellEditorPlacement, NeverLargerThanASmallClient) {
    const ScreenRect client{0, 0, 399, 299};
    const ScreenRect cells{34, 20, 399, 299};
    CellEditorRequest request{{34, 20, 107, 37}, cells, client, true, CellKind::ExprtkScript, 48};
    const CellEditorPlacement p = placeCellEditor(request, nullptr);
    EXPECT_EQ(p.rect, (ScreenRect{0, 0, 399, 299}));
}

// In plain mode the text decides the kind, so "42" becomes an integer; in a script mode the mode
// decides, and the same "42" stays an expression. The text goes into all four cells of the block,
// not just the first.
TEST(CellEditorCommit, BuildsTheCellCommandAndUndoes) {
    struct Case {
        RendererMode mode;
        const char* text;
        CellKind kind;
    };
    const Case cases[] = {
        {RendererMode::Plain, "42", CellKind::Integer},
        {RendererMode::Plain, "1.5", CellKind::Real},
        {RendererMode::Plain, "text", CellKind::Text},
        {RendererMode::Expression, "42", CellKind::ExprtkScript},
        {RendererMode::C, "int x;", CellKind::CScript},
        {RendererMode::Python, "print(1)", CellKind::PythonScript},
    };
    for (const Case& c : cases) {
        Table model;
        model.resize(10, 5);
        model.setText(1, 1, u"old");
        CommandHistory manager;
        manager.execute(commitCommand(model, cellBlock(1, 1, 2, 2), c.mode, u16(c.text), false));
        for (int32_t r = 1; r <= 2; ++r)
            for (int32_t col = 1; col <= 2; ++col) {
                EXPECT_EQ(textAt(model, r, col), c.text) << static_cast<int>(c.mode);
                EXPECT_EQ(kindAt(model, r, col), c.kind) << static_cast<int>(c.mode);
            }
        // One undo takes back the whole block. The two cells looked at cover a cell that held a
        // text before the commit and one that was blank.
        manager.undo();
        EXPECT_EQ(textAt(model, 1, 1), "old");
        EXPECT_EQ(textAt(model, 2, 2), "");
    }
}

TEST(CellEditorCommit, SeriesFillAndTheLock) {
    Table model;
    model.resize(10, 5);
    // The last argument asks for a series: the typed 7 goes into the first row and each row below
    // gets one more, up to 9 in row 3.
    auto series = commitCommand(model, cellBlock(1, 1, 3, 1), RendererMode::Plain, u"7", true);
    series->execute();
    EXPECT_EQ(textsOf(model, 1, 1, 3, 1), (TextGrid{{"7"}, {"8"}, {"9"}}));
    model.setAttribute(AttrLocked, 1);
    // A locked table yields no command at all, so a caller must check for null before using the
    // result.
    EXPECT_EQ(commitCommand(model, singleCell(1, 1), RendererMode::Plain, u"x", false), nullptr);
}

// The table has 10 rows and 5 columns counted from 0, so row 9 and column 4 are the last. Codes 13
// and 10 both act as Enter, 9 is Tab, and Shift reverses the direction. A block moves on from its
// first cell, not past its end: Enter on 2,2 to 4,4 goes to 3,2, which lies inside the block.
TEST(CellEditorMoves, EnterAndTabMoveFromTheBlocksFirstCell) {
    struct Case {
        Selection from;
        int key;
        bool shift;
        std::optional<Selection> to;
    };
    const Case cases[] = {
        {singleCell(1, 1), 13, false, singleCell(2, 1)},
        {singleCell(1, 1), 10, false, singleCell(2, 1)},
        {singleCell(1, 1), 9, false, singleCell(1, 2)},
        {singleCell(3, 3), 9, true, singleCell(3, 2)},
        {singleCell(3, 3), 13, true, singleCell(2, 3)},
        {cellBlock(2, 2, 4, 4), 13, false, singleCell(3, 2)},
        {singleCell(1, 1), 9, true, std::nullopt},     // nothing left of column 1
        {singleCell(1, 1), 13, true, std::nullopt},    // nothing above row 1
        {singleCell(9, 2), 13, false, std::nullopt},   // the last row
        {singleCell(2, 4), 9, false, std::nullopt},    // the last column
        {wholeColumns(2, 2), 13, false, singleCell(1, 2)},
        {wholeColumns(2, 2), 9, false, Selection{0, 3, 0, 3, 0, 3}},
        {singleCell(2, 2), 0, false, std::nullopt},    // a focus loss moves nothing
    };
    for (const Case& c : cases) {
        const auto moved = selectionAfterCommit(c.from, c.key, c.shift, 10, 5);
        // This must be an ASSERT: once both sides agree on having a value, the expected selection
        // can be dereferenced below whenever a move was returned.
        ASSERT_EQ(moved.has_value(), c.to.has_value()) << c.key << " from " << c.from.firstRow << "," << c.from.firstCol;
        if (moved) {
            EXPECT_EQ(*moved, *c.to) << c.key << " from " << c.from.firstRow << "," << c.from.firstCol;
        }
    }
}

}  // namespace
