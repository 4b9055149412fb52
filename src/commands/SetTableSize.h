#pragma once
// Sets the table's row and column count (counts include the system row and column).
#include "commands/CellChange.h"
#include "commands/Command.h"
#include "model/FilterState.h"
#include "model/SourceMap.h"

#include <memory>
#include <optional>

class SetTableSize : public Command {
public:
    // Saves the cells a shrink cuts off; the progress bar shows for millions.
    SetTableSize(Table& model, const Selection& selection, int32_t rows, int32_t cols);

    // A shrink the user stopped while its cut cells were being saved changes nothing, and goes.
    bool isEmpty() const override { return mStopped || (oldRows == newRows && oldCols == newCols); }
    void execute() override;
    void undo() override;
    std::string serialize() const override;

    int32_t oldRows;
    int32_t oldCols;
    int32_t newRows;
    int32_t newCols;

private:
    // The non-empty cells a shrink cuts off, so that undo brings them back.
    SavedCells mCutCells;
    // Where the rows and columns a shrink cuts off came from in the table's file (the whole map
    // when the table is emptied).
    std::vector<uint64_t> mCutRowPlaces;
    std::vector<int32_t> mCutColumnFields;
    SourceMap mWholeSource;
    // The filters' hidden rows, kept when rows are cut off (which takes them from the filters).
    std::optional<FilterState> mOldFilter;
    bool mStopped = false;
};

// Null while the table is locked or for a negative count. A zero count empties the table.
class ByteReader;
// The command serialize() describes, built again on the table as it was then; null when the bytes
// are not one.
std::unique_ptr<SetTableSize> rebuildSetTableSize(Table& model, const Selection& selection, ByteReader& in);

std::unique_ptr<SetTableSize> setTableSize(Table& model, const Selection& selection, int32_t rows, int32_t cols);
