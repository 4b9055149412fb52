#pragma once
// What the mouse and the keyboard do to the grid: which part of the window a point hits, how a
// click, a drag or a key changes the selection and the view, what a border drag or a double click
// asks for. Pure decisions over the layout; the window turns messages into these calls and carries
// out the answers (drawing the drag line, running commands, repainting).
#include "view/GridLayout.h"

#include <cstdint>
#include <utility>

// The mouse modes, which are also the hit kinds of hitTest.
namespace MouseMode {
constexpr int32_t Idle = 0;
constexpr int32_t Selecting = 1;     // a click in the cells or headers, button held
constexpr int32_t ColumnBorder = 4;  // dragging the right border of a column letter
constexpr int32_t RowBorder = 5;     // dragging the bottom border of a row number
constexpr int32_t FilterButton = 9;  // button held on a filter button
}  // namespace MouseMode

// The system's standard cursors, by their numbers.
namespace CursorId {
constexpr int64_t Arrow = 32512;
constexpr int64_t Cross = 32515;
constexpr int64_t SizeWestEast = 32644;
constexpr int64_t SizeNorthSouth = 32645;
}  // namespace CursorId

// The virtual-key codes the grid reacts to.
namespace GridKey {
constexpr int Tab = 0x09, Enter = 0x0D, Space = 0x20, PageUp = 0x21, PageDown = 0x22, End = 0x23, Home = 0x24;
constexpr int Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Delete = 0x2E, F1 = 0x70, F3 = 0x72;
}  // namespace GridKey

// What a key asks for. The moves (from MoveRight to SelectRows) are carried out by
// GridInteraction::move; everything else is a command of the program.
enum class KeyAction {
    None,
    MoveRight, MoveDown, MoveLeft, MoveUp, MoveHome, MoveEnd, MoveFirstCell, MoveLastCell, PageUp, PageDown,
    // Ctrl+arrows: to the edge of the data.
    JumpRight, JumpDown, JumpLeft, JumpUp,
    // Shift with a move or a jump: the block stretches from its anchor.
    ExtendRight, ExtendDown, ExtendLeft, ExtendUp, ExtendHome, ExtendEnd, ExtendFirstCell, ExtendLastCell,
    ExtendPageUp, ExtendPageDown, ExtendJumpRight, ExtendJumpDown, ExtendJumpLeft, ExtendJumpUp,
    SelectColumns, SelectRows,  // Ctrl+Space, Shift+Space
    SelectAll, Copy, Cut, Paste, Clear, Insert, Undo, Redo,
    New, Open, Save, SaveAs, Split, Append,
    Find, FindNext, FindPrevious, Replace, ReplaceNext, ReplaceAll, ToggleFilter, GoTo, Help,
};

// The grid's key table; any other key or combination of Ctrl, Alt and Shift gives None.
KeyAction keyAction(int key, bool ctrl, bool alt, bool shift);
// The keys that select with the keyboard (Shift with a move, Ctrl+Space, Shift+Space): the title's
// figures follow them as they follow a mouse selection.
bool selectsWithKeys(KeyAction action);

// The band of the window that the border-drag line inverts (right and bottom exclusive): 3 pixels
// across, from one side of the client area to the other.
ScreenRect dragLineBand(bool rows, int32_t position, const ScreenRect& client);

struct ButtonDownResult {
    bool repaint = false;
    bool restartStatistics = false;
    bool drawDragLine = false;  // at the mouse state's dragLast
};

struct MouseMoveResult {
    bool repaint = false;
    bool restartStatistics = false;
    bool moveDragLine = false;  // erase it at erasedLine, draw it at the mouse state's dragLast
    int32_t erasedLine = 0;
};

// The end of a press: a new size for a column or row, or a filter button to open.
struct ButtonUpResult {
    bool eraseDragLine = false;  // at the mouse state's dragLast
    bool rows = false;           // a row border was dragged, else a column border
    bool resize = false;
    int32_t index = 0;
    int32_t size = 0;
    bool openFilter = false;
    int32_t filterRow = 0, filterColumn = 0;
    bool repaint = false;
};

struct DoubleClickResult {
    enum Kind { Nothing, FitColumns, FitRows, GrowTable, OpenEditor } kind = Nothing;
    int32_t first = 0, last = 0;  // the columns or rows to fit
    int32_t rows = 0, cols = 0;   // the table size to grow to
};

class GridInteraction {
public:
    GridInteraction(GridLayout& layout, Selection& selection) : mLayout(layout), mSelection(selection) {}

    // What lies under a client point: 1 (cells, headers or outside), 4 or 5 (a column's right or a
    // row's bottom border, with hitValue = its size and hitIndex = its index) or 9 (a filter button,
    // with its cell, right and bottom edge in the mouse state). Sets the cursor to show.
    int32_t hitTest(int32_t x, int32_t y);

    // The left button went down at a client point; shift: Shift was held.
    ButtonDownResult buttonDown(int32_t x, int32_t y, bool shift);
    MouseMoveResult mouseMove(int32_t x, int32_t y);
    // The button went up (or the window lost the focus). samePlace: the mouse is where it was
    // pressed, which makes a border drag change nothing.
    ButtonUpResult buttonUp(bool samePlace);
    DoubleClickResult doubleClick(int32_t x, int32_t y);

    // Extends the block to the cell under a client point, scrolling when the point is beyond the
    // edges of the cells. True when the view or the selection changed.
    bool dragSelectTo(int32_t x, int32_t y);

    // A move of the key table; false (and nothing changed) when it is not possible.
    bool move(KeyAction action);
    // Ctrl+A: true when the selection changed.
    bool selectAll();

    std::pair<int32_t, int32_t> dragCell() const { return mDragCell; }

private:
    bool moveTo(int32_t row, int32_t col);
    void bringIntoView(int32_t row, int32_t col);
    int32_t pageTargetRow(int32_t row, int32_t col, bool down) const;
    bool pageMove(bool down);
    bool jump(KeyAction action);
    bool extend(KeyAction action);
    bool selectWholeLines(bool columns);

    GridLayout& mLayout;
    Selection& mSelection;
    std::pair<int32_t, int32_t> mDragCell{1, 1};
};
