// The data rows under a filter's header row, and setting or clearing their hidden flags.
#include "operations/FilterRows.h"

#include "model/Table.h"

RowSpan filterDataRows(const FilterState& state, int32_t headerRow, const Table& model) {
    if (state.firstRow < 0 || state.firstCol < 0) return RowSpan{2, 1};
    if (state.firstRow == 0) return RowSpan{2, model.rowCount() - 1};
    return RowSpan{headerRow + 1, state.lastRow};
}

void setFilteredRowsHidden(Table& model, const FilterState& state, bool hidden) {
    if (model.colCount() == 0) return;
    for (const auto& [key, rows] : state.columns)
        for (int32_t r : rows)
            if (r >= 0 && r < model.rowCount()) model.setRowHidden(r, hidden);
}
