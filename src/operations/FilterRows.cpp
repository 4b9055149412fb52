// The data rows under a filter's header row.
#include "operations/FilterRows.h"

#include "model/Table.h"

RowSpan filterDataRows(const FilterState& state, int32_t headerRow, const Table& model) {
    if (state.firstRow < 0 || state.firstCol < 0) return RowSpan{2, 1};
    if (state.firstRow == 0) return RowSpan{2, model.rowCount() - 1};
    return RowSpan{headerRow + 1, state.lastRow};
}
