// Resolving whole-row, whole-column and whole-table selections into cell ranges, and extending a block.
#include "commands/Selection.h"

#include "model/ByteCoder.h"

#include "model/Table.h"

#include <algorithm>

namespace {
// first…last, or every data row (column) when first is 0.
void resolveSpan(int32_t first, int32_t last, int32_t count, int32_t& from, int32_t& to) {
    // A first of 0 makes last irrelevant: a count of 10 gives 1 to 9, and a count of 1 gives the
    // empty span 1 to 0. Any other span passes through without being cut to the table's size.
    from = first == 0 ? 1 : first;
    to = first == 0 ? count - 1 : last;
}
}  // namespace

CellRange effectiveRange(const Selection& selection, const Table& model) {
    if (selection.firstRow < 0 || selection.firstCol < 0) return CellRange{1, 1, 1, 1};
    CellRange range;
    resolveSpan(selection.firstRow, selection.lastRow, model.rowCount(), range.firstRow, range.lastRow);
    resolveSpan(selection.firstCol, selection.lastCol, model.colCount(), range.firstCol, range.lastCol);
    return range;
}

bool isSingleCell(const Selection& s) {
    return s.firstRow == s.lastRow && s.firstRow != 0 && s.firstCol == s.lastCol && s.firstCol != 0;
}

void extendBlock(Selection& s, int32_t row, int32_t col) {
    if (s.currentRow == 0 && s.currentCol == 0) return;
    // From current cell (5, 3), a drag to (0, 7) gives rows 1 to 5 and columns 3 to 7. If the drag
    // began at (0, 3), row 0 stays the minimum, which keeps whole columns selected.
    const int32_t r = row == 0 && s.currentRow != 0 ? 1 : row;
    const int32_t c = col == 0 && s.currentCol != 0 ? 1 : col;
    s.firstRow = std::min(r, s.currentRow);
    s.lastRow = std::max(r, s.currentRow);
    s.firstCol = std::min(c, s.currentCol);
    s.lastCol = std::max(c, s.currentCol);
}

void writeSelection(ByteWriter& out, const Selection& s) {
    // readSelection must take the six values in this same order.
    for (int32_t value : {s.currentRow, s.currentCol, s.firstRow, s.firstCol, s.lastRow, s.lastCol})
        out.put<int32_t>(value);
}

Selection readSelection(ByteReader& in) {
    Selection s;
    for (int32_t* value : {&s.currentRow, &s.currentCol, &s.firstRow, &s.firstCol, &s.lastRow, &s.lastCol})
        *value = in.get<int32_t>();
    return s;
}
