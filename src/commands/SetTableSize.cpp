// Resizing the table, and bringing back on undo the cells a shrink cut off.
#include "commands/SetTableSize.h"

#include "model/ByteCoder.h"
#include "model/LongWork.h"
#include "model/Table.h"

#include <algorithm>

SetTableSize::SetTableSize(Table& model, const Selection& selection, int32_t rows, int32_t cols)
    : Command(CommandKind::Resize, model, selection),
      oldRows(model.rowCount()),
      oldCols(model.colCount()),
      // The table has no rows without columns and no columns without rows.
      newRows(rows == 0 || cols == 0 ? 0 : rows),
      newCols(rows == 0 || cols == 0 ? 0 : cols) {
    if (newRows < oldRows && !model.filterState().columns.empty()) mOldFilter = model.filterState();
    // Each block saved has a bar of its own; a stop in either leaves nothing to do.
    auto saveCut = [&](int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol) {
        LongWork work(model);
        if (mCutCells.saveNonEmpty(model, firstRow, firstCol, lastRow, lastCol, false, &work)) return true;
        mCutCells = SavedCells{};
        mStopped = true;
        return false;
    };
    if (newRows == 0) {
        if (saveCut(0, 0, oldRows - 1, oldCols - 1)) mWholeSource = model.source();
        return;
    }
    if (!saveCut(0, newCols, oldRows - 1, oldCols - 1)) return;
    if (!saveCut(newRows, 0, oldRows - 1, std::min(newCols, oldCols) - 1)) return;
    mCutRowPlaces = model.source().rowPlaces(newRows, oldRows - 1);
    mCutColumnFields = model.source().columnFields(newCols, oldCols - 1);
}

void SetTableSize::execute() {
    model->resize(newRows, newCols);
    notifyLayoutChanged();
}

void SetTableSize::undo() {
    model->resize(oldRows, oldCols);
    {
        LongWork work(*model);
        mCutCells.restore(*model, &work);
    }
    // After the records: putting them back marks their rows as written.
    if (newRows == 0) {
        model->source() = mWholeSource;
    } else {
        model->source().restoreRowPlaces(newRows, mCutRowPlaces);
        model->source().restoreColumnFields(newCols, mCutColumnFields);
    }
    if (mOldFilter) model->filterState() = *mOldFilter;
    notifyLayoutChanged();
}

std::unique_ptr<SetTableSize> setTableSize(Table& model, const Selection& selection, int32_t rows, int32_t cols) {
    if (isEditLocked(model) || rows < 0 || cols < 0) return nullptr;
    return std::make_unique<SetTableSize>(model, selection, rows, cols);
}

// These are the sizes after the zero rule, which leaves them unchanged when the command is
// rebuilt.
std::string SetTableSize::serialize() const {
    ByteWriter out;
    out.put<int32_t>(newRows);
    out.put<int32_t>(newCols);
    return out.take();
}

std::unique_ptr<SetTableSize> rebuildSetTableSize(Table& model, const Selection& selection, ByteReader& in) {
    const int32_t rows = in.get<int32_t>();
    const int32_t cols = in.get<int32_t>();
    // Negative sizes and a locked table are turned down by setTableSize, also with null.
    if (!in.finished()) return nullptr;
    return setTableSize(model, selection, rows, cols);
}
