// Jumps to the edge of the data, the moving end of a block and whole-line selections.
#include "view/GridNavigation.h"

#include "model/Table.h"

#include <algorithm>

namespace {
bool alongRows(GridDirection d) { return d == GridDirection::Up || d == GridDirection::Down; }
int32_t stepOf(GridDirection d) { return d == GridDirection::Up || d == GridDirection::Left ? -1 : 1; }

// The line the anchor sits on: the current one when it lies in the block, else the block's first.
int32_t anchorLine(int32_t current, int32_t first, int32_t last) {
    return current >= first && current <= last ? current : first;
}
}  // namespace

std::optional<int32_t> nextShownLine(const Table& model, int32_t from, GridDirection direction) {
    const bool rows = alongRows(direction);
    const int32_t count = rows ? model.rowCount() : model.colCount();
    const int32_t step = stepOf(direction);
    for (int32_t i = from + step; i >= 1 && i < count; i += step)
        if (!(rows ? model.isRowHidden(i) : model.isColumnHidden(i))) return i;
    return std::nullopt;
}

std::pair<int32_t, int32_t> jumpTarget(const Table& model, int32_t row, int32_t col, GridDirection direction) {
    const bool rows = alongRows(direction);
    auto filled = [&](int32_t line) { return rows ? !model.isCellEmpty(line, col) : !model.isCellEmpty(row, line); };
    auto cellAt = [&](int32_t line) { return rows ? std::pair{line, col} : std::pair{row, line}; };
    int32_t line = rows ? row : col;
    std::optional<int32_t> next = nextShownLine(model, line, direction);
    if (!next) return {row, col};
    // Both cells must be filled to follow a run. A filled cell before a blank is already at the
    // end of its run and goes over the gap below instead.
    if (filled(line) && filled(*next)) {
        // Along the run of filled cells to its last one.
        do {
            // The neighbour is known to be filled, so the first step needs no test. With rows 2 to
            // 5 filled and 6 blank, a jump down from 2 stops at 5.
            line = *next;
            next = nextShownLine(model, line, direction);
        } while (next && filled(*next));
        return cellAt(line);
    }
    // Over the blanks to the next filled cell, or to the last line there is.
    line = *next;
    // Starts at the neighbour, not the cell itself, so the jump leaves a filled cell too: with
    // rows 2 and 6 filled, it goes from 2 to 6. With nothing filled ahead, it ends on the last
    // shown line.
    while (!filled(line)) {
        next = nextShownLine(model, line, direction);
        if (!next) break;
        line = *next;
    }
    return cellAt(line);
}

std::pair<int32_t, int32_t> movingEnd(const Selection& s) {
    const int32_t anchorRow = anchorLine(s.currentRow, s.firstRow, s.lastRow);
    const int32_t anchorCol = anchorLine(s.currentCol, s.firstCol, s.lastCol);
    // For rows 3 to 7, an anchor at 7 makes 3 the moving end; any other anchor makes it 7.
    const int32_t row = s.firstRow == 0 ? 0 : (anchorRow == s.lastRow ? s.firstRow : s.lastRow);
    const int32_t col = s.firstCol == 0 ? 0 : (anchorCol == s.lastCol ? s.firstCol : s.lastCol);
    return {row, col};
}

Selection stretchBlock(const Selection& s, int32_t row, int32_t col) {
    Selection stretched = s;
    if (s.firstRow != 0) {
        const int32_t anchor = anchorLine(s.currentRow, s.firstRow, s.lastRow);
        stretched.currentRow = anchor;
        // Ordering the two keeps first <= last when the moving end crosses the anchor: anchor 5
        // moved to row 2 gives rows 2 to 5, and movingEnd then answers 2.
        stretched.firstRow = std::min(anchor, row);
        stretched.lastRow = std::max(anchor, row);
    }
    if (s.firstCol != 0) {
        const int32_t anchor = anchorLine(s.currentCol, s.firstCol, s.lastCol);
        stretched.currentCol = anchor;
        stretched.firstCol = std::min(anchor, col);
        stretched.lastCol = std::max(anchor, col);
    }
    return stretched;
}

Selection wholeLines(const Selection& s, bool columns) {
    if (s.isWholeTable() || (columns ? s.isWholeRows() : s.isWholeColumns())) return Selection{0, 0, 0, 0, 0, 0};
    // The values come in row, column pairs: current, first, last. Columns 3 to 5 with the current
    // one at 4 give {0, 4, 0, 3, 0, 5}.
    if (columns) return {0, anchorLine(s.currentCol, s.firstCol, s.lastCol), 0, s.firstCol, 0, s.lastCol};
    return {anchorLine(s.currentRow, s.firstRow, s.lastRow), 0, s.firstRow, 0, s.lastRow, 0};
}
