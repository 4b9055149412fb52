#pragma once
// A part of the table as a table of its own, for saving only what the user sees: the rows a filter
// (or the user) left shown, or the selected block. The part is a copy; the table stays as it is.
#include "commands/Selection.h"

#include <cstdint>
#include <vector>

class Table;

enum class TablePart : uint8_t { VisibleRows, Selection };

// The data rows and columns the part takes, in table order.
struct PartLayout {
    std::vector<int32_t> rows, cols;
};
// Visible rows: every data row not hidden, with every column. Selection: the rows and columns of the
// selected block (whole rows or columns as the selection names them), hidden or not.
PartLayout partLayout(const Table& model, TablePart part, const Selection& selection);

// Fills `out` with the cells of those rows and columns, with their sizes and the column flags, and
// the text format the table was read with, so that a delimited copy is written like the table.
void copyTablePart(const Table& model, const PartLayout& layout, Table& out);
