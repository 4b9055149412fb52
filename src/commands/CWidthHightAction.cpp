/*
 * Changes row heights and column widths as undoable commands; the sizes are ordinary integers in
 * the table's own cells, heights in column 0 and widths in row 0. setSizes picks the rows or
 * columns meant by the selection and collects them through addSize, which also saves the old
 * cells. Nothing in the table changes until execute() writes the new sizes, and undo() puts the
 * saved cells back. restoreSizes builds the same commands with size 0.
 */
#include "commands/CWidthHightAction.h"

#include "model/CDataCore.h"

CWidthHightAction::CWidthHightAction(CDataCore& model, const Selection& selection)
    : iCommand(CommandKind::WidthHeight, model, selection) {}

// Rows or columns that already have this size are left out, so a command may end up with no
// changes. The old cell is saved here, so sizes must be added before execute() runs.
void CWidthHightAction::addSize(bool rows, int32_t index, int32_t size) {
    const int32_t row = rows ? index : 0;
    const int32_t col = rows ? 0 : index;
    if (model->getInteger(row, col) == size) return;
    mNewSizes.push_back(SizeChange{row, col, size});
    mOldCells.save(*model, row, col, true);
}

void CWidthHightAction::execute() {
    // setInteger releases a text the cell may hold and keeps the flag byte (hidden or not).
    for (const SizeChange& change : mNewSizes) model->setInteger(change.row, change.col, change.size);
    notifyLayoutChanged();
}

void CWidthHightAction::undo() {
    mOldCells.restore(*model);
    notifyLayoutChanged();
}

// Returns null when the table is locked for editing. A selection of whole rows or columns counts
// only if it contains start: with rows 3 to 6 selected, start 4 sizes all four, while start 8
// sizes row 8 alone.
std::unique_ptr<CWidthHightAction> setSizes(CDataCore& model, const Selection& selection, bool rows, int32_t start,
                                            int32_t size) {
    if (isEditLocked(model)) return nullptr;
    auto command = std::make_unique<CWidthHightAction>(model, selection);
    int32_t first = start, last = start;
    if (selection.isWholeTable()) {
        // Index 0 holds the sizes themselves and is left out: a table with 10 rows gets rows 1 to
        // 9.
        first = 1;
        last = (rows ? model.rowCount() : model.colCount()) - 1;
    } else if (rows && selection.isWholeRows() && selection.firstRow <= start && start <= selection.lastRow) {
        first = selection.firstRow;
        last = selection.lastRow;
    } else if (!rows && selection.isWholeColumns() && selection.firstCol <= start && start <= selection.lastCol) {
        first = selection.firstCol;
        last = selection.lastCol;
    }
    for (int32_t index = first; index <= last; ++index) command->addSize(rows, index, size);
    return command;
}

// A whole table gives two commands, columns first and then rows, each to be executed. The lock is
// tested up front, so none of the pointers is null.
std::vector<std::unique_ptr<CWidthHightAction>> restoreSizes(CDataCore& model, const Selection& selection) {
    std::vector<std::unique_ptr<CWidthHightAction>> commands;
    if (isEditLocked(model) || selection.isBlock()) return commands;
    if (selection.isWholeColumns() || selection.isWholeTable())
        commands.push_back(setSizes(model, selection, false, selection.isWholeTable() ? 1 : selection.firstCol, 0));
    if (selection.isWholeRows() || selection.isWholeTable())
        commands.push_back(setSizes(model, selection, true, selection.isWholeTable() ? 1 : selection.firstRow, 0));
    return commands;
}
