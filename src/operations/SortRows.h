#pragma once
// Sort ascending or descending: one command that permutes rows (or the rows of a block of columns)
// by the stored order, forward on execute and backward on undo. No cell value is copied.
#include "commands/Command.h"
#include "model/CellRange.h"
#include "operations/SortPlan.h"

#include <cstdint>
#include <memory>
#include <vector>

class LongWork;

class SortRows : public Command {
public:
    SortRows(Table& model, const Selection& selection);

    // Decides the rows and their order from the selection snapshot, the progress bar moving on a
    // big table. False when the user stopped it: the command is then empty.
    bool build(bool ascending, bool expand, SortHeader header = SortHeader::Detect);
    // The same by the keys given (at least one), the first deciding first.
    bool build(const std::vector<SortKey>& keys, bool expand, SortHeader header);

    bool isEmpty() const override { return mOrder.empty(); }
    void execute() override;
    void undo() override;
    std::string serialize() const override;

    const CellRange& range() const { return mRange; }
    const std::vector<int32_t>& order() const { return mOrder; }

private:
    // The plan worked out, unless the user stopped the work.
    bool take(SortPlan plan, const LongWork& work);

    CellRange mRange;
    bool mAscending = true;
    bool mExpand = false;
    SortHeader mHeader = SortHeader::Detect;
    std::vector<SortKey> mKeys;  // empty: the selection's own key column, in mAscending's direction
    std::vector<int32_t> mOrder;
};

// What the menu's sort works on: the selection, or for a single cell the whole column it is in.
Selection selectionToSort(const Selection& selection);
// Whether the sort asks the user first (about a header row, and maybe about the data beside it):
// the selection lies in one column.
bool sortAsksExpand(const Selection& selection);
// Whether a sort of one column has data beside it that whole rows would take along: some other
// column holds something in the selection's rows.
bool sortFindsDataBeside(const Table& model, const Selection& selection);
// The command for the menu's sort: nothing (null) for a single cell, while the table is locked, or
// when the user stopped it while it was being worked out.
std::unique_ptr<SortRows> sortSelection(Table& model, const Selection& selection, bool ascending, bool expand,
                                        SortHeader header = SortHeader::Detect);

// The command for the sort by several keys (数据 → 排序…): nothing (null) as above, or when no key
// is given.
std::unique_ptr<SortRows> sortSelectionByKeys(Table& model, const Selection& selection,
                                              const std::vector<SortKey>& keys, bool expand, SortHeader header);

// The most keys the sort by several keys takes.
inline constexpr size_t kMostSortKeys = 3;

class ByteReader;
// The sort serialize() describes (its direction: the order follows from the table), built again on
// the table as it was then; null when the bytes are not one.
std::unique_ptr<SortRows> rebuildSortRows(Table& model, const Selection& selection, ByteReader& in);
