// Setting the hidden flag of whole rows or columns, recording only the cells that change.
#include "commands/SetVisibility.h"

#include "model/ByteCoder.h"
#include "model/Table.h"

// The changes are worked out here, once, from the flags the table holds now; execute() and undo()
// only replay the list.
SetVisibility::SetVisibility(Table& model, const Selection& selection, bool hide)
    : Command(CommandKind::Visible, model, selection) {
    const uint8_t target = hide ? kHiddenFlag : kShownFlag;
    // A column's flag sits in row 0 and a row's in column 0: columns 2 to 4 record cells (0, 2),
    // (0, 3) and (0, 4).
    if (selection.isWholeColumns())
        for (int32_t c = selection.firstCol; c <= selection.lastCol; ++c) record(0, c, target);
    else if (selection.isWholeRows())
        for (int32_t r = selection.firstRow; r <= selection.lastRow; ++r) record(r, 0, target);
    else if (selection.isWholeTable() && !hide)
        showEverything();
}

void SetVisibility::showEverything() {
    // Starts at 1 because index 0 is the system row or column itself.
    for (int32_t r = 1; r < model->rowCount(); ++r) record(r, 0, kShownFlag);
    for (int32_t c = 1; c < model->colCount(); ++c) record(0, c, kShownFlag);
}

void SetVisibility::record(int32_t row, int32_t col, uint8_t target) {
    const uint8_t current = model->cellAt(row, col).flag();  // 0 outside the table
    // The old byte is kept so that undo() puts back exactly what was there.
    if (current != target) mFlags.push_back(FlagChange{row, col, target, current});
}

void SetVisibility::execute() {
    for (const FlagChange& change : mFlags) model->setFlag(change.row, change.col, change.newFlag);
    notifyLayoutChanged();
}

void SetVisibility::undo() {
    // Forward order works because no cell is recorded twice.
    for (const FlagChange& change : mFlags) model->setFlag(change.row, change.col, change.oldFlag);
    notifyLayoutChanged();
}

std::unique_ptr<SetVisibility> setVisibility(Table& model, const Selection& selection, bool hide) {
    if (isEditLocked(model)) return nullptr;
    return std::make_unique<SetVisibility>(model, selection, hide);
}

// Every change sets the same flag: the one the builder was asked for.
std::string SetVisibility::serialize() const {
    ByteWriter out;
    // Only the direction is written; the rebuild takes rows and columns from its selection and old
    // flags from the table.
    out.putBool(!mFlags.empty() && mFlags.front().newFlag == kHiddenFlag);
    return out.take();
}

std::unique_ptr<SetVisibility> rebuildSetVisibility(Table& model, const Selection& selection, ByteReader& in) {
    const bool hide = in.getBool();
    if (!in.finished()) return nullptr;
    // Goes through the lock check too, so a locked table also gives null.
    return setVisibility(model, selection, hide);
}
