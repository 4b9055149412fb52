#pragma once
// The rows a column filter looks at.
#include "model/FilterState.h"

#include <cstdint>

class Table;

struct RowSpan {
    int32_t first = 1;
    int32_t last = 0;  // first > last: no rows
};

// The data rows of the filter column whose header cell is in headerRow: the rows below it down to
// the filter range's last row; for a range that starts at row 0 (whole columns, or the whole
// table) rows 2 to the last row; none for a range with a negative first row or column.
RowSpan filterDataRows(const FilterState& state, int32_t headerRow, const Table& model);

