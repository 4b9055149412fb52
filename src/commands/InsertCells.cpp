// Inserting empty rows or columns at the selection and removing them again on undo.
#include "commands/InsertCells.h"

#include "model/ByteCoder.h"
#include "model/Table.h"

#include <algorithm>

// With 10 rows, a first selected row of 14 becomes 10, just after the last row 9, and a negative
// one becomes 1. The tests for a count above 0 also keep the clamp's lower bound from exceeding
// its upper one.
InsertCells::InsertCells(Table& model, const Selection& selection, int32_t count)
    : Command(CommandKind::Insert, model, selection), count(count) {
    // Inserting beside the system row or column, or past the end, would put the lines elsewhere.
    if (selection.isWholeRows() && model.rowCount() > 0)
        mAt = std::clamp(selection.firstRow, 1, model.rowCount());
    else if (selection.isWholeColumns() && model.colCount() > 0)
        mAt = std::clamp(selection.firstCol, 1, model.colCount());
}

// execute and undo do not repeat these tests; they rely on an empty command being dropped before
// it runs.
bool InsertCells::isEmpty() const { return selection.isWholeTable() || count <= 0 || mAt == 0; }

void InsertCells::execute() {
    if (selection.isWholeRows())
        model->insertRow(mAt, count);
    else
        model->insertCol(mAt, count);
    notifyLayoutChanged();
}

void InsertCells::undo() {
    // Three rows inserted at 10 occupy 10 to 12, hence the - 1.
    if (selection.isWholeRows())
        model->deleteRows(mAt, mAt + count - 1);
    else
        model->deleteCols(mAt, mAt + count - 1);
    notifyLayoutChanged();
}

std::unique_ptr<InsertCells> insertAtSelection(Table& model, const Selection& selection, int32_t count) {
    if (isEditLocked(model) || !(selection.isWholeRows() || selection.isWholeColumns())) return nullptr;
    return std::make_unique<InsertCells>(model, selection, count);
}

// The position is left out because the constructor works it out again from the selection and the
// table's size.
std::string InsertCells::serialize() const {
    ByteWriter out;
    out.put<int32_t>(count);
    return out.take();
}

std::unique_ptr<InsertCells> rebuildInsertCells(Table& model, const Selection& selection, ByteReader& in) {
    const int32_t count = in.get<int32_t>();
    if (!in.finished()) return nullptr;
    return insertAtSelection(model, selection, count);
}
