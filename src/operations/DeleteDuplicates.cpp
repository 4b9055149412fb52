// Building, executing and undoing delete duplicates over whole rows or a block, and its result text.
#include "operations/DeleteDuplicates.h"

#include "model/ByteCoder.h"
#include "model/LongWork.h"
#include "model/Table.h"
#include "model/NumberText.h"
#include "operations/DuplicateRows.h"

#include <algorithm>
#include <cstring>

DeleteDuplicates::DeleteDuplicates(Table& model, const Selection& selection)
    : Command(CommandKind::DeleteDuplicate, model, selection) {}

namespace {
// The stretch of the progress bar after finding the duplicates: keeping what undo needs.
constexpr int64_t kKeptProgress = 99;
}  // namespace

bool DeleteDuplicates::build(const DuplicateChoice& choice) {
    mChoice = choice;
    CellRange range = effectiveRange(selection, *model);
    range.lastCol = std::min(range.lastCol, model->colCount() - 1);
    LongWork work(*model);
    const DuplicateRows found =
        findDuplicateRows(*model, range, choice.header, choice.matchCase, choice.keyColumns, &work);
    bool built = !work.stopped();
    if (built && !found.rows.empty())
        built = selection.isWholeTable() || choice.expand
                    ? saveWholeRows(found.rows, work)
                    : closeUpColumns(range, found.firstRow, found.lastRow, found.rows, work);
    if (!built) {
        // Nothing is kept of a stopped build: the command is empty and changes nothing.
        mRows.clear();
        mRowRecords.clear();
        mRowPlaces.clear();
        mNew = SavedCells{};
        mOld = SavedCells{};
        return false;
    }
    mDeleted = int64_t(found.rows.size());
    mKept = found.kept;
    return true;
}

void DeleteDuplicates::prefetchRow(int32_t row) const {
#if defined(__GNUC__)
    const char* first = reinterpret_cast<const char*>(&model->cellAt(row, 0));
    const size_t bytes = sizeof(CellRecord) * size_t(model->colCount());
    for (size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(first + offset);
#else
    (void)row;
#endif
}

// The records of the deleted rows are copied as they stand; their texts are kept by execute.
bool DeleteDuplicates::saveWholeRows(const std::vector<int32_t>& rows, LongWork& work) {
    work.phase(int64_t(rows.size()), kDuplicateRowsProgress, kKeptProgress);
    mRows = rows;
    mRowPlaces = model->source().rowPlaces(rows);
    mOldFilter = model->filterState();
    mRowCols = model->colCount();
    mRowRecords.resize(rows.size() * size_t(mRowCols));
    // The rows lie scattered: each is asked for a few rows ahead of copying it.
    constexpr size_t kAhead = 8;
    CellRecord* out = mRowRecords.data();
    for (size_t i = 0; i < rows.size(); ++i, out += mRowCols) {
        if (i + kAhead < rows.size()) prefetchRow(rows[i + kAhead]);
        std::memcpy(static_cast<void*>(out), &model->cellAt(rows[i], 0), sizeof(CellRecord) * size_t(mRowCols));
        if (!work.step()) return false;
    }
    return true;
}

void DeleteDuplicates::restoreWholeRows() {
    // Millions of rows take a while to put back: the bar shows it. An undo is never left half
    // done, so a stop request is not asked for.
    LongWork work(*model);
    work.phase(int64_t(mRows.size()), 0, 99);
    model->insertRowsAt(mRows);
    const int32_t cols = std::min(mRowCols, model->colCount());
    const CellRecord* records = mRowRecords.data();
    for (size_t i = 0; i < mRows.size(); ++i, records += mRowCols) {
        work.step();
        for (int32_t c = 0; c < cols; ++c) {
            const CellRecord& record = records[c];
            if (record.isAllZero()) continue;
            model->setCellRecord(mRows[i], c, record,
                                 record.holdsText() ? mRowTexts.bytesOf(record.key()) : std::string_view{});
        }
    }
    model->source().restoreRowPlaces(mRows, mRowPlaces);  // after the records, which mark their rows
    model->filterState() = mOldFilter;
}

bool DeleteDuplicates::closeUpColumns(const CellRange& block, int32_t firstRow, int32_t lastRow,
                                      const std::vector<int32_t>& duplicates, LongWork& work) {
    work.phase(int64_t(lastRow) - firstRow + 1, kDuplicateRowsProgress, kKeptProgress);
    auto differs = [](const CellRecord& a, const CellRecord& b) { return std::memcmp(&a, &b, sizeof a) != 0; };
    int32_t write = firstRow;
    size_t next = 0;  // the next duplicate
    for (int32_t r = firstRow; r <= lastRow; ++r) {
        if (next < duplicates.size() && duplicates[next] == r) {
            ++next;
            continue;
        }
        for (int32_t c = block.firstCol; c <= block.lastCol; ++c) {
            if (!differs(model->cellAt(write, c), model->cellAt(r, c))) continue;
            mNew.save(*model, r, c, false);
            mNew.changes.back().row = write;  // the record of (r, c) goes to (write, c)
            mOld.save(*model, write, c, false);
        }
        ++write;
        if (!work.step()) return false;
    }
    const CellRecord empty{};
    for (int32_t r = write; r <= lastRow; ++r)
        for (int32_t c = block.firstCol; c <= block.lastCol; ++c) {
            if (!differs(model->cellAt(r, c), empty)) continue;
            mNew.add(r, c, empty, {}, 0);
            mOld.save(*model, r, c, false);
        }
    mNew.compact();
    mOld.compact();
    return true;
}

void DeleteDuplicates::execute() {
    if (mRows.empty()) {
        mNew.restore(*model);
        return;
    }
    if (mRowTextsKept) {
        model->deleteRowSet(mRows);
    } else {
        struct Keeper : RowTextSink {
            TextTable& texts;
            explicit Keeper(TextTable& table) : texts(table) {}
            void comingUp(TextKey key) override { texts.prefetch(key); }
            void keep(TextKey key, std::string_view bytes) override { texts.keep(key, bytes); }
        } keeper(mRowTexts);
        model->deleteRowSet(mRows, &keeper);
        mRowTexts.compact();
        mRowTextsKept = true;
    }
    notifyLayoutChanged();
}

void DeleteDuplicates::undo() {
    if (mRows.empty()) {
        mOld.restore(*model);
        return;
    }
    restoreWholeRows();
    notifyLayoutChanged();
}

std::unique_ptr<DeleteDuplicates> deleteDuplicates(Table& model, const Selection& selection,
                                                   const DuplicateChoice& choice) {
    if (isEditLocked(model)) return nullptr;
    auto command = std::make_unique<DeleteDuplicates>(model, selection);
    if (!command->build(choice)) return nullptr;
    return command;
}

Selection selectionToDeduplicate(const Table& model, const Selection& s) {
    if (!isSingleCell(s)) return s;
    auto holdsAnything = [&](int32_t r) {
        for (int32_t c = 1; c < model.colCount(); ++c)
            if (!model.cellAt(r, c).isAllZero()) return true;
        return false;
    };
    int32_t lastUsed = std::max(model.rowCount() - 1, 1);
    while (lastUsed > 1 && !holdsAnything(lastUsed)) --lastUsed;
    return Selection{s.currentRow, s.currentCol, 1, s.currentCol, lastUsed, s.currentCol};
}

std::u16string duplicateResultText(int64_t deleted, int64_t kept) {
    return u"已删除：" + formatInteger(deleted) + u"个重复项，保留：" + formatInteger(kept) + u"个唯一值。";
}

std::string DeleteDuplicates::serialize() const {
    ByteWriter out;
    out.putBool(mChoice.expand);
    out.putBool(mChoice.header);
    out.putBool(mChoice.matchCase);
    out.put<uint64_t>(mChoice.keyColumns.size());
    for (int32_t col : mChoice.keyColumns) out.put<int32_t>(col);
    return out.take();
}

std::unique_ptr<DeleteDuplicates> rebuildDeleteDuplicates(Table& model, const Selection& selection, ByteReader& in) {
    DuplicateChoice choice;
    choice.expand = in.getBool();
    choice.header = in.getBool();
    choice.matchCase = in.getBool();
    const uint64_t count = in.get<uint64_t>();
    if (count > in.remaining() / sizeof(int32_t)) return nullptr;
    for (uint64_t i = 0; i < count; ++i) choice.keyColumns.push_back(in.get<int32_t>());
    if (!in.finished()) return nullptr;
    return deleteDuplicates(model, selection, choice);
}
