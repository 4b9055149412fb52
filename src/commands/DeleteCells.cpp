// Deleting or clearing the selection's rows, columns or block, and putting everything back on undo.
#include "commands/DeleteCells.h"

#include "model/ByteCoder.h"
#include "model/LongWork.h"
#include "model/Table.h"

namespace {
// Both ends are indices and count is a size, so in a table of 10 rows the last acceptable row is
// 9: a selection of rows 8 to 12 fails as a whole and is not trimmed to 8 and 9.
bool inTable(int32_t first, int32_t last, int32_t count) { return first >= 0 && first <= last && last < count; }
}  // namespace

// Everything undo needs is captured here, while the table still holds it; execute and undo only
// replay it. The base class has already stored kind and selection, so shape() can be used from the
// first line.
DeleteCells::DeleteCells(Table& model, const Selection& selection, CommandKind kind)
    : Command(kind, model, selection) {
    CellRange saved = effectiveRange(selection, model);
    const bool clearOnly = kind == CommandKind::Clear;
    if (!clearOnly) {
        // Removed rows and columns take their sizes and hidden flags with them; keeping their system
        // cells lets undo bring them back exactly as they were.
        switch (shape()) {
            case Shape::Rows:
                // effectiveRange leaves out the system row and column, so the range is widened to
                // column 0 here, and to row 0 for whole columns.
                saved.firstCol = 0;
                mRemovesLines = inTable(selection.firstRow, selection.lastRow, model.rowCount());
                break;
            case Shape::Columns:
                saved.firstRow = 0;
                mRemovesLines = inTable(selection.firstCol, selection.lastCol, model.colCount());
                break;
            case Shape::Table:
                saved.firstRow = saved.firstCol = 0;
                mRemovesLines = model.colCount() > 0;
                break;
            case Shape::Cells: break;
        }
    }
    {
        LongWork work(model);
        // A false result means the user stopped the work. The partly filled records are dropped,
        // and isEmpty() then makes the history discard the command before it can execute.
        if (!mOld.saveNonEmpty(model, saved.firstRow, saved.firstCol, saved.lastRow, saved.lastCol, clearOnly,
                               &work)) {
            mOld = SavedCells{};
            mStopped = true;
            return;
        }
    }
    // Removing lines also changes the file positions and the filters' hidden rows, which the cell
    // records do not carry, so they are copied separately.
    if (mRemovesLines) {
        mOldFilter = model.filterState();
        switch (shape()) {
            case Shape::Rows: mRowPlaces = model.source().rowPlaces(selection.firstRow, selection.lastRow); break;
            case Shape::Columns:
                mColumnFields = model.source().columnFields(selection.firstCol, selection.lastCol);
                break;
            case Shape::Table: mWholeSource = model.source(); break;
            case Shape::Cells: break;
        }
    }
    // Only the member is changed, not the parameter of the same name. firstRow and firstCol stay
    // 0, so shape() still answers Table, while lastRow and lastCol now hold counts, ready for
    // resize() in undo.
    if (this->selection.isWholeTable()) {
        // Undo needs the size the table had.
        this->selection.lastRow = model.rowCount();
        this->selection.lastCol = model.colCount();
    }
}

// Clear is tested first, so clearing whole rows or columns still works cell by cell. Past the
// first two tests exactly one of firstRow and firstCol is 0, which leaves rows or columns.
DeleteCells::Shape DeleteCells::shape() const {
    if (kind == int32_t(CommandKind::Clear) || selection.isBlock()) return Shape::Cells;
    if (selection.isWholeTable()) return Shape::Table;
    return selection.isWholeRows() ? Shape::Rows : Shape::Columns;
}

// Cells that were empty before are left out of the saved records, and stay empty anyway.
void DeleteCells::emptySavedCells() {
    CellRecord empty;
    // With this flag a clear leaves each cell's flag byte as it is; a delete writes the empty
    // record without it.
    if (kind == int32_t(CommandKind::Clear)) empty.setFlag(kKeepFlag);
    // The bar moves for millions of cells; the cells are all emptied whatever it says.
    LongWork work(*model);
    work.phase(int64_t(mOld.changes.size()), 0, 99);
    for (const CellChange& change : mOld.changes) {
        work.step();
        model->setCellRecord(change.row, change.col, empty, std::string_view{});
    }
}

void DeleteCells::execute() {
    switch (shape()) {
        case Shape::Cells:
            emptySavedCells();
            if (kind == int32_t(CommandKind::Clear)) return;  // counts, sizes and flags stay
            break;
        case Shape::Rows:
            if (mRemovesLines) model->deleteRows(selection.firstRow, selection.lastRow);
            break;
        case Shape::Columns:
            if (mRemovesLines) model->deleteCols(selection.firstCol, selection.lastCol);
            break;
        case Shape::Table:
            if (mRemovesLines) model->deleteCols(0, model->colCount() - 1);
            break;
    }
    notifyLayoutChanged();
}

// The order matters: lines must exist again before their records can be written, and the source
// map and filter state go last.
void DeleteCells::undo() {
    if (mRemovesLines) {
        switch (shape()) {
            case Shape::Rows:
                // The second argument is a count: removed rows 3 to 5 come back as 3 rows inserted
                // at row 3.
                model->insertRow(selection.firstRow, selection.lastRow - selection.firstRow + 1);
                break;
            case Shape::Columns:
                model->insertCol(selection.firstCol, selection.lastCol - selection.firstCol + 1);
                break;
            case Shape::Table: model->resize(selection.lastRow, selection.lastCol); break;
            case Shape::Cells: break;
        }
    }
    {
        LongWork work(*model);
        mOld.restore(*model, &work);
    }
    // After the records: putting them back marks their rows as written.
    if (mRemovesLines) {
        switch (shape()) {
            case Shape::Rows: model->source().restoreRowPlaces(selection.firstRow, mRowPlaces); break;
            case Shape::Columns: model->source().restoreColumnFields(selection.firstCol, mColumnFields); break;
            case Shape::Table: model->source() = mWholeSource; break;
            case Shape::Cells: break;
        }
        // The saved copy is kept, so undo can run again after a redo.
        model->filterState() = mOldFilter;
    }
    if (kind != int32_t(CommandKind::Clear)) notifyLayoutChanged();
}

std::unique_ptr<DeleteCells> deleteSelection(Table& model, const Selection& selection) {
    if (isEditLocked(model)) return nullptr;
    return std::make_unique<DeleteCells>(model, selection, CommandKind::Delete);
}

std::unique_ptr<DeleteCells> clearSelection(Table& model, const Selection& selection) {
    if (isEditLocked(model)) return nullptr;
    return std::make_unique<DeleteCells>(model, selection, CommandKind::Clear);
}

std::unique_ptr<DeleteCells> rebuildDeleteCells(Table& model, const Selection& selection, CommandKind kind,
                                                ByteReader& in) {
    // This class adds no bytes of its own to the serialized form, so anything left to read means
    // the description is not one of its commands. The old records are captured afresh from the
    // table by the constructor.
    if (!in.finished()) return nullptr;
    if (kind == CommandKind::Delete) return deleteSelection(model, selection);
    if (kind == CommandKind::Clear) return clearSelection(model, selection);
    return nullptr;
}
