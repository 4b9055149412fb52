/*
 * Deletes the repeated rows of a selection, either as whole table rows or by moving the remaining
 * cells of the block up. build must run before execute: it searches once and saves what both
 * directions need. Whole rows fill mRows, with their old records in mOld; a block leaves mRows
 * empty and puts the cell changes in mNew and mOld. execute and undo tell the two cases apart by
 * whether mRows is empty. deleteDuplicates creates and builds the command in one go, or gives null
 * while the table is locked.
 */
#include "operations/CDeleteDuplicate.h"

#include "model/CDataCore.h"
#include "model/NumberText.h"
#include "operations/DuplicateRows.h"

#include <algorithm>
#include <cstring>

CDeleteDuplicate::CDeleteDuplicate(CDataCore& model, const Selection& selection)
    : iCommand(CommandKind::DeleteDuplicate, model, selection) {}

void CDeleteDuplicate::build(const DuplicateChoice& choice) {
    CellRange range = effectiveRange(selection, *model);
    range.lastCol = std::min(range.lastCol, model->colCount() - 1);
    const DuplicateRows found = findDuplicateRows(*model, range, choice.header, choice.matchCase, choice.keyColumns);
    // The counts are set before the early return, so they hold even when there is nothing to
    // delete; execute then restores an empty mNew.
    mDeleted = int64_t(found.rows.size());
    mKept = found.kept;
    if (found.rows.empty()) return;
    if (selection.isWholeTable() || choice.expand)
        saveWholeRows(found.rows);
    else
        closeUpColumns(range, found.firstRow, found.lastRow, found.rows);
}

// The deleted rows come back empty on undo; their records that are not all-zero are kept, from the
// system column on.
void CDeleteDuplicate::prefetchRow(int32_t row) const {
#if defined(__GNUC__)
    const CellRecord* first = &model->cellAt(row, 0);
    const size_t bytes = sizeof(CellRecord) * size_t(model->colCount());
    // The row's records are taken as one run of memory from column 0 on, asked for in steps of 64
    // bytes, a usual cache line.
    for (size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(reinterpret_cast<const char*>(first) + offset);
#else
    (void)row;
#endif
}

void CDeleteDuplicate::saveWholeRows(const std::vector<int32_t>& rows) {
    mRows = rows;
    const int32_t cols = model->colCount();
    // The rows lie scattered: each is asked for a few rows ahead of reading it.
    constexpr size_t kAhead = 8;
    // A first pass only counts the records to save, so that the list of changes is allocated once
    // instead of growing while it is filled.
    size_t records = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i + kAhead < rows.size()) prefetchRow(rows[i + kAhead]);
        for (int32_t c = 0; c < cols; ++c) records += !model->cellAt(rows[i], c).isAllZero();
    }
    mOld.changes.reserve(records);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i + kAhead < rows.size()) {
            const int32_t ahead = rows[i + kAhead];
            model->prefetchRowTexts(ahead);
            for (int32_t c = 0; c < cols; ++c)
                if (model->cellAt(ahead, c).holdsText()) mOld.texts.prefetch(model->cellAt(ahead, c).key());
        }
        for (int32_t c = 0; c < cols; ++c)
            if (!model->cellAt(rows[i], c).isAllZero()) mOld.save(*model, rows[i], c, false);
    }
    mOld.compact();
}

// Works out the moves without touching the model. With rows 2 to 6 and duplicates 3 and 5, row 4
// goes to 3, row 6 to 4, and rows 5 and 6 are emptied. The duplicates must be in ascending order,
// because a single index walks through them.
void CDeleteDuplicate::closeUpColumns(const CellRange& block, int32_t firstRow, int32_t lastRow,
                                      const std::vector<int32_t>& duplicates) {
    auto differs = [](const CellRecord& a, const CellRecord& b) { return std::memcmp(&a, &b, sizeof a) != 0; };
    int32_t write = firstRow;
    size_t next = 0;  // the next duplicate
    for (int32_t r = firstRow; r <= lastRow; ++r) {
        if (next < duplicates.size() && duplicates[next] == r) {
            ++next;
            continue;
        }
        for (int32_t c = block.firstCol; c <= block.lastCol; ++c) {
            // Cells that would receive an identical record are left out of both lists, which also
            // covers the rows above the first duplicate, where write equals r.
            if (!differs(model->cellAt(write, c), model->cellAt(r, c))) continue;
            mNew.save(*model, r, c, false);
            mNew.changes.back().row = write;  // the record of (r, c) goes to (write, c)
            mOld.save(*model, write, c, false);
        }
        ++write;
    }
    const CellRecord empty{};
    // From write on, the rows have nothing left to move into them, so they are blanked where they
    // are not blank already.
    for (int32_t r = write; r <= lastRow; ++r)
        for (int32_t c = block.firstCol; c <= block.lastCol; ++c) {
            if (!differs(model->cellAt(r, c), empty)) continue;
            mNew.add(r, c, empty, {}, 0);
            mOld.save(*model, r, c, false);
        }
    mNew.compact();
    mOld.compact();
}

void CDeleteDuplicate::execute() {
    if (mRows.empty()) {
        mNew.restore(*model);
        return;
    }
    model->deleteRowSet(mRows);
    notifyLayoutChanged();
}

void CDeleteDuplicate::undo() {
    if (mRows.empty()) {
        mOld.restore(*model);
        return;
    }
    // The rows are inserted first because the saved records carry the row numbers that held before
    // the deletion.
    model->insertRow1(mRows);
    mOld.restore(*model);
    notifyLayoutChanged();
}

std::unique_ptr<CDeleteDuplicate> deleteDuplicates(CDataCore& model, const Selection& selection,
                                                   const DuplicateChoice& choice) {
    if (isEditLocked(model)) return nullptr;
    auto command = std::make_unique<CDeleteDuplicate>(model, selection);
    command->build(choice);
    return command;
}

std::u16string duplicateResultText(int64_t deleted, int64_t kept) {
    return u"已删除：" + formatInteger(deleted) + u"个重复项，保留：" + formatInteger(kept) + u"个唯一值。";
}
