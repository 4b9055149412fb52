// Hit tests, clicks, drags, double clicks, key actions and moves of the grid's selection and view.
#include "view/GridInteraction.h"

#include "model/Table.h"
#include "model/FilterState.h"
#include "view/GridNavigation.h"

#include <algorithm>

namespace {
// The filter button sits in the bottom right corner of its cell, this many 96-DPI pixels square.
constexpr int32_t kFilterButtonSize = 17;

// The first line (row or column) whose far edge lies within the tolerance of content position t,
// walking from the pane's first shown line; -1 when none does.
template <class SizeOf>
int32_t borderAt(int32_t t, int32_t first, int32_t firstPos, int32_t count, int32_t tolerance, SizeOf sizeOf) {
    // Summed in 64 bits so that adding up many line sizes does not overflow.
    int64_t edge = firstPos;
    for (int32_t i = first; i < count; ++i) {
        edge += sizeOf(i);
        // The first match wins when borders lie close together. With a tolerance of 3 and an edge
        // at 20, positions 17 to 23 hit that line.
        if (edge - tolerance <= t && t <= edge + tolerance) return i;
        // This edge is already past t by more than the tolerance, and later edges lie no nearer,
        // so the walk can stop.
        if (t < edge) break;
    }
    return -1;
}

// A page: the pane's height less the letter strip (whether or not this pane shows the strip), in
// screen pixels.
int32_t pageHeight(const GridLayout& layout, const Pane& pane) {
    // Both ends of the pane belong to it, hence the + 1: top 0, bottom 499 and a strip of 20 make
    // a page of 480.
    return pane.bottom - layout.headerStripHeight() - pane.top + 1;
}

// A range test on the enumerators: a new movement action has to be declared between MoveRight and
// SelectRows, and other actions outside them, or move() treats them wrongly.
bool isMove(KeyAction a) { return a >= KeyAction::MoveRight && a <= KeyAction::SelectRows; }

GridDirection directionOf(KeyAction a) {
    using K = KeyAction;
    // The default stands for the three Right actions, so callers must pass directional actions
    // alone.
    switch (a) {
        case K::JumpLeft: case K::ExtendLeft: case K::ExtendJumpLeft: return GridDirection::Left;
        case K::JumpUp: case K::ExtendUp: case K::ExtendJumpUp: return GridDirection::Up;
        case K::JumpDown: case K::ExtendDown: case K::ExtendJumpDown: return GridDirection::Down;
        default: return GridDirection::Right;
    }
}

// The arrows, Home, End and the page keys: the move without Shift, the stretch with it; with Ctrl,
// the arrows jump and Home and End go to the table's corners.
KeyAction navigationKey(int key, bool ctrl, bool shift) {
    using K = KeyAction;
    struct Keys {
        int key;
        K plain, shifted, ctrl, ctrlShifted;
    };
    // A None entry does not end the search for an action: keyAction goes on to its tables for the
    // modifiers held.
    static constexpr Keys kKeys[] = {
        {GridKey::Right, K::MoveRight, K::ExtendRight, K::JumpRight, K::ExtendJumpRight},
        {GridKey::Down, K::MoveDown, K::ExtendDown, K::JumpDown, K::ExtendJumpDown},
        {GridKey::Left, K::MoveLeft, K::ExtendLeft, K::JumpLeft, K::ExtendJumpLeft},
        {GridKey::Up, K::MoveUp, K::ExtendUp, K::JumpUp, K::ExtendJumpUp},
        {GridKey::Home, K::MoveHome, K::ExtendHome, K::MoveFirstCell, K::ExtendFirstCell},
        {GridKey::End, K::MoveEnd, K::ExtendEnd, K::MoveLastCell, K::ExtendLastCell},
        {GridKey::PageUp, K::PageUp, K::ExtendPageUp, K::None, K::None},
        {GridKey::PageDown, K::PageDown, K::ExtendPageDown, K::None, K::None},
        {GridKey::Space, K::None, K::SelectRows, K::SelectColumns, K::None},
    };
    for (const Keys& k : kKeys)
        if (k.key == key) return ctrl ? (shift ? k.ctrlShifted : k.ctrl) : (shift ? k.shifted : k.plain);
    return K::None;
}
}  // namespace

// Also rests on the declaration order, with the selecting actions in one run from ExtendRight to
// SelectRows.
bool selectsWithKeys(KeyAction a) { return a >= KeyAction::ExtendRight && a <= KeyAction::SelectRows; }

KeyAction keyAction(int key, bool ctrl, bool alt, bool shift) {
    using K = KeyAction;
    // Alt keeps the navigation keys out, so Alt with an arrow gives no move.
    if (!alt) {
        if (const K navigation = navigationKey(key, ctrl, shift); navigation != K::None) return navigation;
    }
    // From here on the modifiers must match exactly: Ctrl+Shift+S is not Ctrl+S and ends as None.
    if (ctrl && !alt && !shift) {
        switch (key) {
            case 'A': return K::SelectAll;
            case 'C': return K::Copy;
            case 'D': return K::Clear;
            case 'F': return K::Find;
            case 'G': return K::GoTo;
            case 'H': return K::Replace;
            case 'I': return K::Insert;
            case 'K': return K::Split;
            case 'L': return K::Append;
            case 'N': return K::New;
            case 'O': return K::Open;
            case 'S': return K::Save;
            case 'V': return K::Paste;
            case 'X': return K::Cut;
            case 'Y': return K::Redo;
            case 'Z': return K::Undo;
            default: return K::None;
        }
    }
    if (ctrl && alt && !shift) {
        if (key == 'F') return K::ToggleFilter;
        if (key == 'S') return K::SaveAs;
        return K::None;
    }
    if (alt && !ctrl && !shift) {
        if (key == 'A') return K::ReplaceAll;
        if (key == 'R') return K::ReplaceNext;
        return K::None;
    }
    if (shift && !ctrl && !alt) {
        // Shift turns Tab and Enter round: they move left and up here, right and down without it.
        if (key == GridKey::Tab) return K::MoveLeft;
        if (key == GridKey::Enter) return K::MoveUp;
        if (key == GridKey::F3) return K::FindPrevious;
        return K::None;
    }
    // Catches the combinations without a table of their own, such as Ctrl+Shift, before the plain
    // keys are tried.
    if (ctrl || alt || shift) return K::None;
    switch (key) {
        case GridKey::Tab: return K::MoveRight;
        case GridKey::Enter: return K::MoveDown;
        case GridKey::Delete: return K::Clear;
        case GridKey::F3: return K::FindNext;
        case GridKey::F1: return K::Help;  // as the help item's menu text says
        default: return K::None;
    }
}

ScreenRect dragLineBand(bool rows, int32_t position, const ScreenRect& client) {
    // The band spans the client area and runs from one pixel before the position to two after it:
    // position 100 gives 99 to 102.
    if (rows) return {client.left, position - 1, client.right, position + 2};
    return {position - 1, client.top, position + 2, client.bottom};
}

// ---------------------------------------------------------------- the mouse

int32_t GridInteraction::hitTest(int32_t x, int32_t y) {
    // Besides the returned mode, the hit test leaves its findings in the shared settings: the
    // cursor, the hit fields and, for a filter button, the drag fields. Callers that need the old
    // values must save them first.
    GridSettings& s = mLayout.settings();
    s.cursorId = CursorId::Arrow;
    const Pane& main = mLayout.mainPane();
    // A point outside the main pane still counts as selecting, with the arrow cursor, so callers
    // that care must test the bounds themselves, as doubleClick does.
    if (x < main.left || x > main.right || y < main.top || y > main.bottom) return MouseMode::Selecting;
    const Pane& pane = mLayout.paneAtPoint(x, y);
    const int32_t x0 = mLayout.cellsLeft(pane);
    const int32_t y0 = mLayout.cellsTop(pane);
    const double scale = mLayout.scale();
    const Table& model = mLayout.model();
    int32_t result = MouseMode::Selecting;

    // A row's bottom border in the number strip, or a column's right border in the letter strip.
    auto hitBorder = [&](bool rows) {
        // Screen distance from the first cell is divided by the scale and added to the scroll
        // position: 30 pixels at scale 1.5 with scrollY 100 is content position 120. The tolerance
        // below is therefore in unscaled pixels too.
        const int32_t t = rows ? pane.scrollY + static_cast<int32_t>((y - y0) / scale)
                               : pane.scrollX + static_cast<int32_t>((x - x0) / scale);
        auto sizeOf = [&](int32_t i) { return rows ? mLayout.rowHeight(i) : mLayout.columnWidth(i); };
        const int32_t tolerance = s.resizeTolerance;
        const int32_t index = rows ? borderAt(t, pane.topRow, pane.topRowY, model.rowCount(), tolerance, sizeOf)
                                   : borderAt(t, pane.leftCol, pane.leftColX, model.colCount(), tolerance, sizeOf);
        if (index < 0) return;
        // For a border, hitValue is the line's present size and hitIndex its number; buttonUp
        // computes the new size from them.
        s.hitValue = sizeOf(index);
        s.hitIndex = index;
        s.cursorId = rows ? CursorId::SizeNorthSouth : CursorId::SizeWestEast;
        result = rows ? MouseMode::RowBorder : MouseMode::ColumnBorder;
    };
    if (pane.showsRowNumbers() && x < x0 && y > y0) hitBorder(true);
    if (pane.showsColumnLetters() && y < y0 && x > x0) hitBorder(false);
    // Over the strips the search ends here, with the border found or plain selecting; what follows
    // concerns cells.
    if (y < y0 || x < x0) return result;

    s.cursorId = CursorId::Cross;
    const auto [row, col] = mLayout.cellAtPoint(x, y, true);
    if (model.filterState().columns.count(cellKey(row, col))) {
        const ScreenRect r = mLayout.toScreen(pane, mLayout.cellRect(row, col));
        // The size follows the DPI: 17 pixels at 96 DPI become 26 at 144.
        const int32_t button = mLayout.dpiScale().toDevice(kFilterButtonSize);
        if (x >= r.right - button && y >= r.bottom - button) {
            // For a filter button the same fields mean something else: hitValue is the row,
            // hitIndex the column, and the drag fields hold the cell's bottom right corner.
            s.hitValue = row;
            s.hitIndex = col;
            s.dragStart = r.right;
            s.dragLast = r.bottom;
            s.cursorId = CursorId::Arrow;
            return MouseMode::FilterButton;
        }
    }
    return MouseMode::Selecting;
}

ButtonDownResult GridInteraction::buttonDown(int32_t x, int32_t y, bool shift) {
    GridSettings& s = mLayout.settings();
    // Cleared first because hitTest writes them just for a border or a filter button; otherwise
    // values of an earlier hit would remain.
    s.hitValue = 0;
    s.hitIndex = 0;
    s.mouseMode = hitTest(x, y);
    ButtonDownResult result;
    switch (s.mouseMode) {
        case MouseMode::Selecting: {
            result.restartStatistics = true;
            if (shift) {
                // Shift keeps the block and stretches it to the clicked cell, by the same path as
                // a drag.
                result.repaint = dragSelectTo(x, y);
                break;
            }
            // Header clicks give row 0 or column 0: a whole column, a whole row, or the whole table.
            const auto [row, col] = mLayout.cellAtPoint(x, y, false);
            // The cell the drag has reached; dragSelectTo compares against it, so moves within
            // this cell change nothing.
            mDragCell = {row, col};
            const Selection single{row, col, row, col, row, col};
            if (mSelection != single) {
                mSelection = single;
                result.repaint = true;
            }
            break;
        }
        case MouseMode::ColumnBorder:
        case MouseMode::RowBorder:
            // One coordinate is enough, y for a row and x for a column; buttonUp takes the
            // distance between the two fields.
            s.dragStart = s.dragLast = s.mouseMode == MouseMode::RowBorder ? y : x;
            result.drawDragLine = true;
            break;
        case MouseMode::FilterButton: result.repaint = true; break;  // the button shows pressed
        default: break;
    }
    return result;
}

MouseMoveResult GridInteraction::mouseMove(int32_t x, int32_t y) {
    GridSettings& s = mLayout.settings();
    MouseMoveResult result;
    // The mode set by buttonDown decides what a move means until buttonUp sets it back to idle.
    switch (s.mouseMode) {
        case MouseMode::Selecting:
            result.repaint = dragSelectTo(x, y);
            result.restartStatistics = true;
            break;
        case MouseMode::ColumnBorder:
        case MouseMode::RowBorder:
            result.moveDragLine = true;
            // The old line position has to be handed out before dragLast is overwritten, as the
            // caller erases the line there.
            result.erasedLine = s.dragLast;
            s.dragLast = s.mouseMode == MouseMode::RowBorder ? y : x;
            break;
        default: {
            // Only the cursor and the hit fields follow the mouse; a held filter button stays held.
            const int32_t keptValue = s.hitValue, keptIndex = s.hitIndex;
            const int32_t keptStart = s.dragStart, keptLast = s.dragLast;
            // Overwrites the four saved fields when another border or button lies under the mouse.
            // buttonUp reads the filter's row and column from them, so without the restoring below
            // it could open a different filter from the one pressed.
            hitTest(x, y);
            if (s.mouseMode == MouseMode::FilterButton) {
                s.hitValue = keptValue;
                s.hitIndex = keptIndex;
                s.dragStart = keptStart;
                s.dragLast = keptLast;
            }
            break;
        }
    }
    return result;
}

ButtonUpResult GridInteraction::buttonUp(bool samePlace) {
    GridSettings& s = mLayout.settings();
    ButtonUpResult result;
    switch (s.mouseMode) {
        case MouseMode::ColumnBorder:
        case MouseMode::RowBorder: {
            result.eraseDragLine = true;
            result.rows = s.mouseMode == MouseMode::RowBorder;
            // A press and release in one place erases the line but leaves the size alone.
            if (samePlace) break;
            // The drag distance is in screen pixels and the size is not: a width of 80 dragged by
            // 30 pixels at scale 1.5 becomes 100.
            int32_t size = s.hitValue + rnd((s.dragLast - s.dragStart) / mLayout.scale());
            // Below 1 pixel the column or row takes no room at all.
            if (size < 1) size = -1;
            result.resize = true;
            result.index = s.hitIndex;
            result.size = size;
            result.repaint = true;
            break;
        }
        case MouseMode::FilterButton:
            result.openFilter = true;
            // hitTest stored the row in hitValue and the column in hitIndex for this mode.
            result.filterRow = s.hitValue;
            result.filterColumn = s.hitIndex;
            result.repaint = true;  // the button no longer shows pressed
            break;
        default: break;
    }
    // Whatever the mode was, the release ends it; later moves then change just the cursor and hit
    // fields.
    s.mouseMode = MouseMode::Idle;
    return result;
}

DoubleClickResult GridInteraction::doubleClick(int32_t x, int32_t y) {
    GridSettings& s = mLayout.settings();
    s.hitValue = 0;
    s.hitIndex = 0;
    const int32_t kind = hitTest(x, y);
    // No drag follows a double click: with the mode idle, moves neither stretch the selection nor
    // pull a border.
    s.mouseMode = MouseMode::Idle;
    const Selection& sel = mSelection;
    const Table& model = mLayout.model();
    DoubleClickResult result;
    const Pane& main = mLayout.mainPane();
    // Needed because hitTest answers Selecting for points outside the main pane as well.
    const bool inMain = x >= main.left && x <= main.right && y >= main.top && y <= main.bottom;
    if (kind == MouseMode::Selecting && inMain) {
        const Pane& pane = mLayout.paneAtPoint(x, y);
        const double scale = mLayout.scale();
        // The content position under the mouse, to be compared with the content size: a larger
        // value means the empty area beyond the last column or row.
        const int32_t cx = pane.scrollX + static_cast<int32_t>((x - mLayout.cellsLeft(pane)) / scale);
        const int32_t cy = pane.scrollY + static_cast<int32_t>((y - mLayout.cellsTop(pane)) / scale);
        const bool beyondWidth = cx > pane.contentWidth, beyondHeight = cy > pane.contentHeight;
        const int32_t rows = model.rowCount(), cols = model.colCount();
        if (beyondWidth || beyondHeight) {
            result.kind = DoubleClickResult::GrowTable;
            // The direction clicked past grows by 300 rows or 26 columns and the other keeps its
            // size, or gets 300 or 26 when it is 0. A 100 by 10 table clicked right of its last
            // column becomes 100 by 36.
            result.rows = beyondHeight ? rows + 300 : (rows ? rows : 300);
            result.cols = beyondWidth ? cols + 26 : (cols ? cols : 26);
        } else if (sel.firstRow != 0 && sel.firstCol != 0) {
            // Reached when the selection has neither row 0 nor column 0, so whole columns, whole
            // rows and the whole table open no editor.
            result.kind = DoubleClickResult::OpenEditor;
        }
    } else if (kind == MouseMode::ColumnBorder) {
        result.kind = DoubleClickResult::FitColumns;
        result.first = result.last = s.hitIndex;
        // A border inside a selection of whole columns fits them all: with columns 2 to 5
        // selected, the border of 3 fits 2 to 5, and that of 7 fits 7 alone. Rows follow the same
        // rule below.
        if (sel.firstRow == 0 && sel.firstCol <= s.hitIndex && s.hitIndex <= sel.lastCol) {
            result.first = sel.firstCol;
            result.last = sel.lastCol;
        }
    } else if (kind == MouseMode::RowBorder) {
        result.kind = DoubleClickResult::FitRows;
        result.first = result.last = s.hitIndex;
        if (sel.firstCol == 0 && sel.firstRow <= s.hitIndex && s.hitIndex <= sel.lastRow) {
            result.first = sel.firstRow;
            result.last = sel.lastRow;
        }
    }
    return result;
}

bool GridInteraction::dragSelectTo(int32_t x, int32_t y) {
    const GridSettings& s = mLayout.settings();
    Selection& sel = mSelection;
    // Taken before the view scrolls, so the block grows to the cell that was under the mouse; the
    // next move sees the scrolled view.
    const auto cell = mLayout.cellAtPoint(x, y, true);
    bool changed = false;
    if (!sel.isWholeTable()) {
        // Beyond an edge the view scrolls by the distance past it plus a default row or column.
        const Pane& p = mLayout.mainPane();
        const int32_t cellsTop = p.top + mLayout.headerStripHeight();
        const int32_t cellsLeft = p.left + mLayout.rowHeaderWidth();
        int32_t dx = 0, dy = 0;
        // Whole columns have firstRow 0 and do not scroll up or down; whole rows likewise do not
        // scroll sideways.
        if (sel.firstRow != 0) {
            // With the cells starting at 20 and a default row of 25, y = 10 scrolls by -35; the
            // farther the mouse is outside, the larger the step.
            if (y < cellsTop) dy = y - s.defaultRowHeight - cellsTop;
            else if (y > p.bottom) dy = y + s.defaultRowHeight - p.bottom;
        }
        if (sel.firstCol != 0) {
            if (x < cellsLeft) dx = x - s.defaultColumnWidth - cellsLeft;
            else if (x > p.right) dx = x + s.defaultColumnWidth - p.right;
        }
        if (dx != 0 || dy != 0) {
            mLayout.scrollBy(dx, dy);
            changed = true;
        }
    }
    // The stretching is skipped while the mouse stays in one cell, which spares a repaint for each
    // small move.
    if (cell != mDragCell) {
        mDragCell = cell;
        extendBlock(sel, cell.first, cell.second);
        changed = true;
    }
    return changed;
}

// ---------------------------------------------------------------- the keyboard

bool GridInteraction::moveTo(int32_t row, int32_t col) {
    // Collapses the selection to one cell. The constant true result lets move() chain a limit test
    // and this call with &&.
    mSelection = Selection{row, col, row, col, row, col};
    bringIntoView(row, col);
    return true;
}

void GridInteraction::bringIntoView(int32_t row, int32_t col) {
    // A whole column is brought into view across only, a whole row only up or down: in the other
    // direction the first line shown in full stands in for it.
    const Pane& shown = mLayout.lastPane();
    // A first row that starts above the scroll position is cut off, so the next one counts: row 5
    // starting at 100 with scrollY 110 gives row 6.
    const int32_t shownRow = shown.topRow + (shown.topRowY < shown.scrollY ? 1 : 0);
    const int32_t shownCol = shown.leftCol + (shown.leftColX < shown.scrollX ? 1 : 0);
    // Row 0 and column 0 stand for whole lines, not for a place to scroll to, hence the lower
    // limit of 1.
    mLayout.ensureVisible(row == 0 ? std::max(shownRow, 1) : row, col == 0 ? std::max(shownCol, 1) : col);
}

bool GridInteraction::selectAll() {
    Selection& sel = mSelection;
    // Six zeros denote the whole table; when that is selected already, false tells the caller that
    // nothing changed.
    if (sel.isWholeTable()) return false;
    sel = Selection{0, 0, 0, 0, 0, 0};
    return true;
}

bool GridInteraction::move(KeyAction action) {
    if (!isMove(action)) return false;
    const Selection s = mSelection;
    const int32_t rows = mLayout.model().rowCount(), cols = mLayout.model().colCount();
    switch (action) {
        case KeyAction::MoveRight:
            // The limit looks at the block's last column but the step starts from its first: a
            // block over columns 2 to 4 moves to column 3, and one touching the last column stays.
            // MoveDown treats rows the same way.
            return s.lastCol < cols - 1 && moveTo(s.firstRow, s.firstCol + 1);
        case KeyAction::MoveDown:
            return s.lastRow < rows - 1 && moveTo(s.firstRow + 1, s.firstCol);
        case KeyAction::MoveLeft:
            return s.firstCol >= 2 && moveTo(s.firstRow, s.firstCol - 1);
        case KeyAction::MoveUp:
            return s.firstRow >= 2 && moveTo(s.firstRow - 1, s.firstCol);
        case KeyAction::MoveHome:
            return s.firstCol >= 2 && moveTo(s.firstRow, 1);
        case KeyAction::MoveFirstCell:
            return !(s.firstRow == 1 && s.firstCol == 1) && moveTo(1, 1);
        case KeyAction::MoveEnd:
            return s.firstCol < cols - 1 && moveTo(s.firstRow, cols - 1);
        case KeyAction::MoveLastCell:
            return !(s.firstRow == rows - 1 && s.firstCol == cols - 1) && moveTo(rows - 1, cols - 1);
        case KeyAction::PageUp: return pageMove(false);
        case KeyAction::PageDown: return pageMove(true);
        case KeyAction::JumpRight:
        case KeyAction::JumpDown:
        case KeyAction::JumpLeft:
        case KeyAction::JumpUp: return jump(action);
        case KeyAction::SelectColumns: return selectWholeLines(true);
        case KeyAction::SelectRows: return selectWholeLines(false);
        // The remaining actions in the range stretch the block; extend() returns false for those
        // it does not know.
        default: return extend(action);
    }
}

int32_t GridInteraction::pageTargetRow(int32_t row, int32_t col, bool down) const {
    const Pane& pane = mLayout.paneOfCell(row, col);
    const ScreenRect from = mLayout.toScreen(pane, mLayout.cellRect(row, col));
    const int32_t page = pageHeight(mLayout, pane);
    // Finds the target on the screen: one page from the cell's top, plus 1 to fall inside a cell,
    // not on its edge. With the top at 100 and a page of 480, down looks at 581 and up at -379.
    const int32_t y = down ? from.top + 1 + page : from.top - page + 1;
    // Above the first row the lookup may give the header, which is no target, so row 1 is the
    // least.
    return std::max(mLayout.cellAtPoint(from.left + 1, y, true).first, 1);
}

bool GridInteraction::pageMove(bool down) {
    const Selection s = mSelection;
    const int32_t rows = mLayout.model().rowCount();
    // At the last row going down, or at row 1 or a whole column going up, there is no page to
    // move.
    if (down ? s.firstRow >= rows - 1 : s.firstRow <= 1) return false;
    const int32_t row = pageTargetRow(s.firstRow, s.firstCol, down);
    const Pane& pane = mLayout.paneOfCell(s.firstRow, s.firstCol);
    const ScreenRect first = mLayout.toScreen(pane, mLayout.cellRect(s.firstRow, s.firstCol));
    const int32_t col = mLayout.cellAtPoint(first.left + 1, first.top + 1, true).second;
    // The usual case: the page reached another row, and moveTo brings it into view.
    if (row != s.firstRow) return moveTo(row, col);
    mSelection = Selection{row, col, row, col, row, col};
    // The target is still the same row, as with one taller than a page, so the view scrolls
    // instead. The page is in screen pixels and becomes content pixels: 480 at scale 1.5 scrolls
    // by 320.
    const int32_t scroll = static_cast<int32_t>(pageHeight(mLayout, pane) / mLayout.scale());
    mLayout.scrollBy(0, down ? scroll : -scroll);
    return true;
}

bool GridInteraction::jump(KeyAction action) {
    // From the block's first cell, as the other moves; a whole row or column starts at its first cell.
    const int32_t row = std::max(mSelection.firstRow, 1), col = std::max(mSelection.firstCol, 1);
    // A table without data cells has no starting cell for the jump.
    if (!mLayout.model().contains(row, col)) return false;
    const auto [toRow, toCol] = jumpTarget(mLayout.model(), row, col, directionOf(action));
    const Selection single{toRow, toCol, toRow, toCol, toRow, toCol};
    // Compared as a whole selection, so a block collapsing to its own first cell still counts as a
    // move.
    if (mSelection == single) return false;
    return moveTo(toRow, toCol);
}

bool GridInteraction::extend(KeyAction action) {
    using K = KeyAction;
    const Table& model = mLayout.model();
    const Selection s = mSelection;
    // The whole table cannot grow, and with fewer than two rows or columns there is just a header
    // line and no cell to stretch to.
    if (s.isWholeTable() || model.rowCount() < 2 || model.colCount() < 2) return false;
    const auto [endRow, endCol] = movingEnd(s);
    // Whole columns keep their rows (and whole rows their columns): a jump across them runs
    // along the first row (column).
    const int32_t fromRow = std::max(endRow, 1), fromCol = std::max(endCol, 1);
    const bool wholeColumns = s.firstRow == 0, wholeRows = s.firstCol == 0;
    int32_t row = fromRow, col = fromCol;
    switch (action) {
        case K::ExtendRight:
        case K::ExtendLeft:
            // Whole rows already span the columns, so sideways steps have nothing to add; whole
            // columns refuse up and down steps in the same way.
            if (wholeRows) return false;
            // With no further line in that direction the column stays, and the comparison after
            // the switch then reports no change.
            col = nextShownLine(model, fromCol, directionOf(action)).value_or(fromCol);
            break;
        case K::ExtendDown:
        case K::ExtendUp:
            if (wholeColumns) return false;
            row = nextShownLine(model, fromRow, directionOf(action)).value_or(fromRow);
            break;
        case K::ExtendJumpRight:
        case K::ExtendJumpLeft:
            if (wholeRows) return false;
            col = jumpTarget(model, fromRow, fromCol, directionOf(action)).second;
            break;
        case K::ExtendJumpDown:
        case K::ExtendJumpUp:
            if (wholeColumns) return false;
            row = jumpTarget(model, fromRow, fromCol, directionOf(action)).first;
            break;
        case K::ExtendHome: col = 1; break;
        case K::ExtendEnd: col = model.colCount() - 1; break;
        case K::ExtendFirstCell: row = col = 1; break;
        case K::ExtendLastCell:
            row = model.rowCount() - 1;
            col = model.colCount() - 1;
            break;
        case K::ExtendPageUp:
        case K::ExtendPageDown:
            if (wholeColumns) return false;
            // Pages from the end that moves, so repeated presses carry on from where the last one
            // arrived.
            row = pageTargetRow(fromRow, fromCol, action == K::ExtendPageDown);
            break;
        default: return false;
    }
    const Selection stretched = stretchBlock(s, row, col);
    // Returning false here leaves the view where it is when the block is already at its limit.
    if (stretched == s) return false;
    mSelection = stretched;
    // A 0 marks the direction in which the block spans whole lines, so bringIntoView does not
    // scroll that way to the moving end.
    bringIntoView(wholeColumns ? 0 : row, wholeRows ? 0 : col);
    return true;
}

bool GridInteraction::selectWholeLines(bool columns) {
    const Selection lines = wholeLines(mSelection, columns);
    // Lines that are whole already give the same selection back, which counts as no change. The
    // view is not scrolled in either case.
    if (lines == mSelection) return false;
    mSelection = lines;
    return true;
}
