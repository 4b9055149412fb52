// Keeping the first record of every cell a run writes, and turning the writes into a cell command.
#include "scripts/ScriptCellWrites.h"

#include "commands/CellEdit.h"
#include "model/Table.h"
#include "platform/Platform.h"

#include <algorithm>
#include <utility>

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

namespace {
// The first room for kept records: one per cell of the table, up to 1 Mi records (18 MB). Room that
// no record reaches is only address space, and a command is compacted once the run ends.
constexpr uint64_t kLargestFirstRoom = uint64_t(1) << 20;

// Room for `count` records in fresh memory, as large pages where the system offers them: a run may
// write millions of cells, and touching that many small pages for the first time costs more than
// keeping the records.
std::vector<CellChange> roomFor(size_t count) {
    std::vector<CellChange> room;
    room.reserve(count);
    platform::adviseLargePages(room.data(), count * sizeof(CellChange));
    return room;
}

// Gives back the room no record took, as the command would (SavedCells::compact), but into room
// that has the same advice.
void fit(std::vector<CellChange>& records) {
    if (records.capacity() - records.size() <= records.size() / 8) return;
    std::vector<CellChange> fitted = roomFor(records.size());
    fitted.insert(fitted.end(), records.begin(), records.end());
    records.swap(fitted);
}
}  // namespace

// Only a resize changes the table's width during a run, and it takes the writes kept so far first.
void ScriptCellWrites::keepFirstRecord(const Table& model, int32_t row, int32_t col) {
    if (!mKeeping || !model.contains(row, col) || !mWritten.mark(row, col, model.colCount())) return;
    std::vector<CellChange>& kept = mBefore.changes;
    if (kept.size() == kept.capacity()) {
        // Doubling, with the records moved into the new room only once it has its advice.
        const uint64_t cells = uint64_t(model.rowCount()) * uint64_t(model.colCount());
        const size_t first = static_cast<size_t>(std::min(cells, kLargestFirstRoom));
        std::vector<CellChange> bigger = roomFor(kept.empty() ? first : kept.capacity() * 2);
        bigger.insert(bigger.end(), kept.begin(), kept.end());
        kept.swap(bigger);
    }
    mBefore.save(model, row, col, true);
}

bool ScriptCellWrites::isInside(const Table& model, int32_t row, int32_t col) { return model.contains(row, col); }

void ScriptCellWrites::noteOutside(const Table& model, int32_t row, int32_t col) {
    if (mOutside.count++ > 0) return;
    mOutside.row = row;
    mOutside.col = col;
    mOutside.rowCount = model.rowCount();
    mOutside.colCount = model.colCount();
}

OutsideWrites ScriptCellWrites::takeOutsideWrites() { return std::exchange(mOutside, OutsideWrites{}); }

// Row 0 and column 0 hold sizes, not cells a user reads: they do not widen the block.
void ScriptCellWrites::widenWrittenBlock(int32_t row, int32_t col) {
    if (row < 1 || col < 1) return;
    if (!mWrittenBlock) {
        mWrittenBlock = CellRange{row, col, row, col};
        return;
    }
    CellRange& block = *mWrittenBlock;
    block.firstRow = std::min(block.firstRow, row);
    block.firstCol = std::min(block.firstCol, col);
    block.lastRow = std::max(block.lastRow, row);
    block.lastCol = std::max(block.lastCol, col);
}

std::unique_ptr<Command> ScriptCellWrites::takeCommand(Table& model, const Selection& selection) {
    SavedCells before = std::move(mBefore);
    mBefore = SavedCells{};
    mWritten.clear();
    if (before.empty()) return nullptr;
    fit(before.changes);
    SavedCells after;
    after.changes = roomFor(before.changes.size());
    for (const CellChange& cell : before.changes) after.save(model, cell.row, cell.col, true);
    return CellEdit::fromRecords(model, selection, std::move(before), std::move(after));
}
