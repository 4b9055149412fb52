// Recording and writing back column widths and row heights, and restoring the default sizes.
#include "commands/SetSizes.h"

#include "model/ByteCoder.h"
#include "model/Table.h"

// Starts with no changes; addSize fills the command before it is executed.
SetSizes::SetSizes(Table& model, const Selection& selection)
    : Command(CommandKind::WidthHeight, model, selection) {}

// The old cell is saved at the same moment as the new size is recorded, so every call has to come
// before execute. A height of 30 for row 4 is recorded as (4, 0, 30), and a width of 30 for column
// 4 as (0, 4, 30).
void SetSizes::addSize(bool rows, int32_t index, int32_t size) {
    const int32_t row = rows ? index : 0;
    const int32_t col = rows ? 0 : index;
    const int64_t current = rows ? model->rowHeight(index) : model->columnWidth(index);
    if (current == size) return;
    mNewSizes.push_back(SizeChange{row, col, size});
    mOldCells.save(*model, row, col, true);
}

void SetSizes::execute() {
    // A new size releases a text the system cell may hold and keeps its flag byte (hidden or not).
    for (const SizeChange& change : mNewSizes) {
        // Column 0 marks a row height, the same convention addSize writes and rebuildSetSizes
        // reads.
        if (change.col == 0)
            model->setRowHeight(change.row, change.size);
        else
            model->setColumnWidth(change.col, change.size);
    }
    notifyLayoutChanged();
}

void SetSizes::undo() {
    mOldCells.restore(*model);
    notifyLayoutChanged();
}

std::unique_ptr<SetSizes> setSizes(Table& model, const Selection& selection, bool rows, int32_t start,
                                            int32_t size) {
    // With rows 3 to 6 selected, a start of 4 sizes all four rows, while a start of 8 sizes row 8
    // alone. The result can still be an empty command, when every line already has the size or the
    // table has no data lines.
    if (isEditLocked(model)) return nullptr;
    auto command = std::make_unique<SetSizes>(model, selection);
    int32_t first = start, last = start;
    if (selection.isWholeTable()) {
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

std::vector<std::unique_ptr<SetSizes>> restoreSizes(Table& model, const Selection& selection) {
    std::vector<std::unique_ptr<SetSizes>> commands;
    // Checking the lock here keeps the nulls that setSizes would return out of the list.
    if (isEditLocked(model) || selection.isBlock()) return commands;
    // A whole-table selection passes both this test and the next one, which yields the two
    // commands. The start of 1 has no effect then, since setSizes covers all data lines anyway.
    if (selection.isWholeColumns() || selection.isWholeTable())
        commands.push_back(setSizes(model, selection, false, selection.isWholeTable() ? 1 : selection.firstCol, 0));
    if (selection.isWholeRows() || selection.isWholeTable())
        commands.push_back(setSizes(model, selection, true, selection.isWholeTable() ? 1 : selection.firstRow, 0));
    return commands;
}

// The sizes themselves: fitting measures with the screen's fonts, which a replay must not depend on.
std::string SetSizes::serialize() const {
    ByteWriter out;
    out.put<uint64_t>(mNewSizes.size());
    for (const SizeChange& change : mNewSizes) {
        out.put<int32_t>(change.row);
        out.put<int32_t>(change.col);
        out.put<int32_t>(change.size);
    }
    return out.take();
}

std::unique_ptr<SetSizes> rebuildSetSizes(Table& model, const Selection& selection, ByteReader& in) {
    constexpr size_t kChangeBytes = 12;
    const uint64_t count = in.get<uint64_t>();
    // Each change takes 12 bytes, so 30 remaining bytes allow at most 2. Dividing instead of
    // multiplying keeps a huge count from overflowing and slipping past the test.
    if (count > in.remaining() / kChangeBytes) return nullptr;
    // Built without setSizes and its lock test, because sizes fitted on a locked table must be
    // replayable too.
    auto command = std::make_unique<SetSizes>(model, selection);
    for (uint64_t i = 0; i < count; ++i) {
        const int32_t row = in.get<int32_t>();
        const int32_t col = in.get<int32_t>();
        const int32_t size = in.get<int32_t>();
        const bool rows = col == 0;
        // addSize takes the old cells from the table again, so the bytes need to carry only the
        // new sizes.
        command->addSize(rows, rows ? row : col, size);
    }
    if (!in.finished()) return nullptr;
    return command;
}
