#pragma once
// The spreadsheet habits of the keyboard: Ctrl+arrows jump to the edge of the data, Shift with a
// move stretches the block from its anchor, Ctrl+Space and Shift+Space take whole columns or rows.
// Pure decisions over the table and the selection; GridInteraction carries them out.
#include "commands/Selection.h"

#include <cstdint>
#include <optional>
#include <utility>

class Table;

enum class GridDirection { Left, Right, Up, Down };

// The next row (Up, Down) or column (Left, Right) after `from` that is shown, staying among the
// data lines 1 … count − 1; nothing at the table's edge.
std::optional<int32_t> nextShownLine(const Table& model, int32_t from, GridDirection direction);

// Where Ctrl+arrow goes from a cell, along its row or column, hidden lines skipped: from a filled
// cell whose neighbour is filled, to the last filled cell before a blank; otherwise to the next
// filled cell, or to the table's edge when none comes. The cell itself when it is at the edge.
std::pair<int32_t, int32_t> jumpTarget(const Table& model, int32_t row, int32_t col, GridDirection direction);

// The corner of the block that Shift moves: the one opposite the current cell, the block's anchor.
// A 0 stands for whole columns (row) or whole rows (column), as in the selection.
std::pair<int32_t, int32_t> movingEnd(const Selection& selection);

// The block stretched from its anchor to (row, col), which becomes the moving end; a 0 row or column
// of whole lines stays as it is.
Selection stretchBlock(const Selection& selection, int32_t row, int32_t col);

// The whole columns (Ctrl+Space) or whole rows (Shift+Space) of the block; whole lines of the
// other kind become the whole table. The anchor stays among the lines.
Selection wholeLines(const Selection& selection, bool columns);
