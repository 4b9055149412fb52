#pragma once
// Sort ascending or descending: one command that permutes rows (or the rows of a block of columns)
// by the stored order, forward on execute and backward on undo. No cell value is copied.
#include "commands/Command.h"
#include "model/CellRange.h"

#include <cstdint>
#include <memory>
#include <vector>

class SortRows : public Command {
public:
    SortRows(Table& model, const Selection& selection);

    // Decides the rows and their order from the selection snapshot, the progress bar moving on a
    // big table. False when the user stopped it: the command is then empty.
    bool build(bool ascending, bool expand);

    bool isEmpty() const override { return mOrder.empty(); }
    void execute() override;
    void undo() override;
    std::string serialize() const override;

    const CellRange& range() const { return mRange; }
    const std::vector<int32_t>& order() const { return mOrder; }

private:
    CellRange mRange;
    bool mAscending = true;
    bool mExpand = false;
    std::vector<int32_t> mOrder;
};

// Whether the user is asked to expand the sort to whole rows: the selection lies in one column.
bool sortAsksExpand(const Selection& selection);
// The command for the menu's sort: nothing (null) for a single cell, while the table is locked, or
// when the user stopped it while it was being worked out.
std::unique_ptr<SortRows> sortSelection(Table& model, const Selection& selection, bool ascending, bool expand);

class ByteReader;
// The sort serialize() describes (its direction: the order follows from the table), built again on
// the table as it was then; null when the bytes are not one.
std::unique_ptr<SortRows> rebuildSortRows(Table& model, const Selection& selection, ByteReader& in);
