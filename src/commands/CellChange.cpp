// Saving cell records with their texts and writing them back into the table.
#include "commands/CellChange.h"

#include "model/LongWork.h"
#include "model/Table.h"

#include <algorithm>

void SavedCells::save(const Table& model, int32_t row, int32_t col, bool keepFlag) {
    CellRecord record = model.cellAt(row, col);
    if (record.holdsText()) {
        // Many cells share a text: look it up in the pool only the first time.
        TextRef entry = texts.entryOf(record.key());
        if (entry == 0) entry = texts.keep(record.key(), model.bytesOf(record.key()));
        record.setBits(entry);
    }
    if (keepFlag) record.setFlag(kKeepFlag);
    changes.push_back(CellChange{row, col, record});
}

void SavedCells::add(int32_t row, int32_t col, CellRecord record, std::u16string_view text, TextKey firstKey) {
    if (record.carriesText()) record.setBits(texts.addEntry(text, firstKey));
    changes.push_back(CellChange{row, col, record});
}

bool SavedCells::saveNonEmpty(const Table& model, int32_t firstRow, int32_t firstCol, int32_t lastRow,
                              int32_t lastCol, bool keepFlag, LongWork* work) {
    firstRow = std::max(firstRow, 0);
    firstCol = std::max(firstCol, 0);
    lastRow = std::min(lastRow, model.rowCount() - 1);
    lastCol = std::min(lastCol, model.colCount() - 1);
    if (firstRow > lastRow || firstCol > lastCol) return true;
    // Two passes over the rows: counting, then saving.
    if (work) work->phase(2 * (int64_t(lastRow) - firstRow + 1), 0, 99);
    // Counted first so that the records take exactly their room, however sparse the block.
    size_t count = 0;
    for (int32_t r = firstRow; r <= lastRow; ++r) {
        if (work && !work->step()) return false;
        for (int32_t c = firstCol; c <= lastCol; ++c) count += !model.cellAt(r, c).isAllZero();
    }
    changes.reserve(changes.size() + count);
    for (int32_t r = firstRow; r <= lastRow; ++r) {
        if (work && !work->step()) return false;
        for (int32_t c = firstCol; c <= lastCol; ++c)
            if (!model.cellAt(r, c).isAllZero()) save(model, r, c, keepFlag);
    }
    texts.compact();
    return true;
}

void SavedCells::restore(Table& model, LongWork* work) const {
    if (work) work->phase(int64_t(changes.size()), 0, 99);
    for (const CellChange& change : changes) {
        if (work) work->step();
        CellRecord record = change.record;
        std::string_view text;
        if (record.holdsText()) {
            text = texts.bytesAt(record.bits());
            record.setBits(texts.keyAt(record.bits()));
        }
        model.setCellRecord(change.row, change.col, record, text);
    }
}

void SavedCells::compact() {
    // Only worth a copy when a good part of the room is unused (as for the texts).
    if (changes.capacity() - changes.size() > changes.size() / 8) changes.shrink_to_fit();
    texts.compact();
}
