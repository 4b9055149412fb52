// Keeping the first record of every cell a run writes, and turning the writes into a cell command.
#include "scripts/ScriptCellWrites.h"

#include "commands/CellEdit.h"
#include "model/Table.h"

bool ScriptCellWrites::WrittenCells::mark(int32_t row, int32_t col, int32_t width) {
    const uint64_t cell = uint64_t(row) * uint64_t(width) + uint64_t(col);
    const uint64_t page = cell >> kPageShift;
    if (page != mLastPage) {
        std::unique_ptr<uint64_t[]>& bits = mPages[page];
        if (!bits) bits = std::make_unique<uint64_t[]>((uint64_t(1) << kPageShift) / 64);  // zeroed
        mLastPage = page;
        mLastBits = bits.get();
    }
    const uint64_t bit = cell & ((uint64_t(1) << kPageShift) - 1);
    uint64_t& word = mLastBits[bit / 64];
    const uint64_t mask = uint64_t(1) << (bit % 64);
    if (word & mask) return false;
    word |= mask;
    return true;
}

void ScriptCellWrites::WrittenCells::clear() {
    mPages.clear();
    mLastPage = UINT64_MAX;
    mLastBits = nullptr;
}

// Only a resize changes the table's width during a run, and it takes the writes kept so far first.
void ScriptCellWrites::keepFirstRecord(const Table& model, int32_t row, int32_t col) {
    if (!mKeeping || !model.contains(row, col) || !mWritten.mark(row, col, model.colCount())) return;
    mBefore.save(model, row, col, true);
}

std::unique_ptr<Command> ScriptCellWrites::takeCommand(Table& model, const Selection& selection) {
    SavedCells before = std::move(mBefore);
    mBefore = SavedCells{};
    mWritten.clear();
    if (before.empty()) return nullptr;
    SavedCells after;
    after.changes.reserve(before.changes.size());
    for (const CellChange& cell : before.changes) after.save(model, cell.row, cell.col, true);
    return CellEdit::fromRecords(model, selection, std::move(before), std::move(after));
}
