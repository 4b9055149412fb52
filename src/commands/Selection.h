#pragma once
// The current cell and the selected block, shared by the grid (which keeps it) and the commands
// (which take a copy of it when they are built).
#include "model/CellRange.h"

#include <cstdint>

class Table;
class ByteWriter;
class ByteReader;

// Row 0 and column 0 are the system row and column, so a 0 in firstRow or firstCol marks whole
// columns or whole rows; both 0 select the whole table.
struct Selection {
    int32_t currentRow = 1;
    int32_t currentCol = 1;
    int32_t firstRow = 1;
    int32_t firstCol = 1;
    int32_t lastRow = 1;
    int32_t lastCol = 1;

    bool isWholeTable() const { return firstRow == 0 && firstCol == 0; }
    bool isWholeColumns() const { return firstRow == 0 && firstCol != 0; }
    bool isWholeRows() const { return firstRow != 0 && firstCol == 0; }
    bool isBlock() const { return firstRow != 0 && firstCol != 0; }

    bool operator==(const Selection&) const = default;
};

// The block of data cells a command works on: whole columns or rows stretch over every data row
// or column, a negative first row or column falls back to the cell (1, 1). Never includes the
// system row or column; empty (first > last) when the table has no data rows or columns.
CellRange effectiveRange(const Selection& selection, const Table& model);

// One cell inside the table (not a whole row or column): sort and delete duplicates leave it alone.
bool isSingleCell(const Selection& selection);

// Dragging and Shift+click: the block becomes the rectangle between the current cell and (row, col).
// A drag that began on a column letter (current row 0) keeps whole columns, one on a row number whole
// rows; otherwise a row or column 0 under the mouse counts as 1. Nothing changes while the whole
// table is the current cell.
void extendBlock(Selection& selection, int32_t row, int32_t col);

// The selection as 24 bytes, and back.
void writeSelection(ByteWriter& out, const Selection& selection);
Selection readSelection(ByteReader& in);
