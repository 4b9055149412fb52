#pragma once
// Column widths and row heights, kept as Integer records in the system row and column (a size of
// 0 is the grid's default).
#include "commands/CellChange.h"
#include "commands/Command.h"

#include <cstdint>
#include <memory>
#include <vector>

class TextMetrics;

class SetSizes : public Command {
public:
    struct SizeChange {
        int32_t row;  // a column's size is under (0, column), a row's under (row, 0)
        int32_t col;
        int32_t size;
    };

    SetSizes(Table& model, const Selection& selection);

    bool isEmpty() const override { return mNewSizes.empty(); }
    void execute() override;
    void undo() override;
    std::string serialize() const override;

    // Records index's new size where it differs from the current one.
    void addSize(bool rows, int32_t index, int32_t size);

    const std::vector<SizeChange>& newSizes() const { return mNewSizes; }

private:
    std::vector<SizeChange> mNewSizes;
    // The system cells as they were, whole: undo gives back the very records, not just their sizes.
    SavedCells mOldCells;
};

// rows: row heights, else column widths. With the whole table selected every row or column gets
// the size; with whole rows (columns) selected and start among them, all selected ones; otherwise
// start alone. Null while the table is locked.
std::unique_ptr<SetSizes> setSizes(Table& model, const Selection& selection, bool rows, int32_t start,
                                            int32_t size);

// Back to default sizes for the selected whole columns, whole rows, or (as two commands, widths
// first) the whole table. Nothing for a block of cells or a locked table.
std::vector<std::unique_ptr<SetSizes>> restoreSizes(Table& model, const Selection& selection);

// The widest line of any cell's text in each column first…last, plus 5 (0 stays 0). Works also
// while the table is locked.
std::unique_ptr<SetSizes> fitColumnWidths(Table& model, const Selection& selection, int32_t first,
                                                   int32_t last, TextMetrics& measurer);
// The most lines of any cell's text in each row first…last times the line height, plus 3 (0 stays 0).
std::unique_ptr<SetSizes> fitRowHeights(Table& model, const Selection& selection, int32_t first,
                                                 int32_t last, TextMetrics& measurer);

class ByteReader;
// The command serialize() describes, built again on the table as it was then; null when the bytes
// are not one.
std::unique_ptr<SetSizes> rebuildSetSizes(Table& model, const Selection& selection, ByteReader& in);
