// Swapping filter states with their hidden flags on execute and undo, and the filter on/off toggle.
#include "operations/ApplyFilter.h"

#include "model/Table.h"
#include "operations/SortRows.h"
#include "operations/FilterRows.h"

#include <algorithm>

ApplyFilter::ApplyFilter(Table& model, const Selection& selection)
    : Command(CommandKind::Filter, model, selection), mNew(model.filterState()), mOld(model.filterState()) {}

void ApplyFilter::execute() {
    model->filterState() = mNew;
    setFilteredRowsHidden(*model, mOld, false);
    setFilteredRowsHidden(*model, mNew, true);
    notifyLayoutChanged();
}

void ApplyFilter::undo() {
    model->filterState() = mOld;
    setFilteredRowsHidden(*model, mNew, false);
    setFilteredRowsHidden(*model, mOld, true);
    notifyLayoutChanged();
}

namespace {
bool columnHoldsSomething(const Table& model, int32_t col, int32_t firstRow, int32_t lastRow) {
    for (int32_t r = firstRow; r <= lastRow; ++r)
        if (!model.cellAt(r, col).isAllZero()) return true;
    return false;
}
}  // namespace

std::unique_ptr<ApplyFilter> toggleFilter(Table& model, const Selection& s) {
    if (isEditLocked(model)) return nullptr;
    auto command = std::make_unique<ApplyFilter>(model, s);
    FilterState& state = command->newState();
    if (!state.columns.empty()) {
        state = FilterState{};
        return command;
    }
    state = FilterState{s.firstRow, s.firstCol, s.lastRow, s.lastCol, {}};
    const int32_t lastRow = model.rowCount() - 1, lastCol = model.colCount() - 1;
    int32_t firstCol = s.firstCol, toCol = s.lastCol, firstRow = s.firstRow, toRow = s.lastRow;
    if (isSingleCell(s) || s.isWholeTable()) {
        state = FilterState{};
        firstCol = 1, toCol = lastCol, firstRow = 1, toRow = lastRow;
    } else if (s.isWholeColumns()) {
        firstRow = 1, toRow = lastRow;
    } else if (s.isWholeRows()) {
        firstCol = 1, toCol = lastCol;
    }
    toCol = std::min(toCol, lastCol);
    toRow = std::min(toRow, lastRow);
    for (int32_t c = std::max(firstCol, 1); c <= toCol; ++c)
        if (columnHoldsSomething(model, c, firstRow, toRow)) state.columns[cellKey(firstRow, c)];
    // Without a column to filter the table keeps its state, and the command is dropped as empty.
    if (state.columns.empty()) state = command->oldState();
    return command;
}
