#pragma once
// The cells a script run writes: every write is made under the table lock, which the window thread
// takes to read the table while a run goes on, and the first record each written cell had is kept,
// so that all the run's writes become one undoable command.
#include "commands/CellChange.h"
#include "model/CellRange.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

class Command;
class Table;
struct Selection;

// Writes a script asked for at cells outside the table, which the table cannot take: how many, the
// first one and the table's size then.
struct OutsideWrites {
    uint64_t count = 0;
    int32_t row = 0;
    int32_t col = 0;
    int32_t rowCount = 0;
    int32_t colCount = 0;
};

class ScriptCellWrites {
public:
    ScriptCellWrites() = default;
    ScriptCellWrites(const ScriptCellWrites&) = delete;
    ScriptCellWrites& operator=(const ScriptCellWrites&) = delete;

    // Between begin and end (a run), the first record of every written cell is kept. A script that
    // runs on its own (a single cell) writes straight into the table.
    void begin() {
        mKeeping = true;
        mWrittenBlock.reset();
    }
    void end() { mKeeping = false; }

    // The script's thread: writes a cell through `write` after keeping the cell's record if it is
    // the first write to it. A cell outside the table is not written but counted.
    template <class Write>
    void write(Table& model, int32_t row, int32_t col, Write write) {
        std::lock_guard lock(mTableLock);
        if (!isInside(model, row, col)) {
            noteOutside(model, row, col);
            return;
        }
        keepFirstRecord(model, row, col);
        widenWrittenBlock(row, col);
        write();
        mWriteCount.fetch_add(1, std::memory_order_relaxed);
    }

    // The writes outside the table since the last call, and a fresh count. The script's thread.
    OutsideWrites takeOutsideWrites();
    // The block around every data cell (row and column from 1) written since the run began; none
    // when there was none. Only once the run's thread is done.
    const std::optional<CellRange>& writtenBlock() const { return mWrittenBlock; }

    // Any thread: how many writes were made so far; the window repaints when it changes.
    uint64_t writeCount() const { return mWriteCount.load(std::memory_order_relaxed); }

    // Any other thread that reads the table while a script may write it.
    std::unique_lock<std::mutex> lockTable() { return std::unique_lock(mTableLock); }

    // The writes kept so far as one cell command (null when there were none), and a fresh start.
    // Only while no script writes.
    std::unique_ptr<Command> takeCommand(Table& model, const Selection& selection);

private:
    // Which cells were written: one bit per cell of the table, in pages made on first use. Scripts
    // write millions of cells a second, mostly next to each other, so a write usually finds its
    // page where the last one was.
    class WrittenCells {
    public:
        // False when the cell was marked before. The width must stay the same until clear().
        bool mark(int32_t row, int32_t col, int32_t width);
        void clear();

    private:
        static constexpr int kPageShift = 16;  // 65536 cells a page
        std::unordered_map<uint64_t, std::unique_ptr<uint64_t[]>> mPages;
        uint64_t mLastPage = UINT64_MAX;
        uint64_t* mLastBits = nullptr;
    };

    void keepFirstRecord(const Table& model, int32_t row, int32_t col);
    static bool isInside(const Table& model, int32_t row, int32_t col);  // out of line, where Table is known
    void noteOutside(const Table& model, int32_t row, int32_t col);
    void widenWrittenBlock(int32_t row, int32_t col);

    std::mutex mTableLock;
    std::atomic<uint64_t> mWriteCount{0};
    bool mKeeping = false;
    SavedCells mBefore;  // in the order first written
    WrittenCells mWritten;
    OutsideWrites mOutside;
    std::optional<CellRange> mWrittenBlock;
};
