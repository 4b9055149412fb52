// Building the sort's row order and permuting the rows forward on execute and back on undo.
#include "operations/SortRows.h"

#include "model/ByteCoder.h"
#include "model/LongWork.h"
#include "model/Table.h"
#include "operations/SortPlan.h"

#include <algorithm>

// Turns a sort request into a row permutation that can be run, undone and written to a journal.
// The sortSelection functions make a command and have build plan the order against the current
// table; execute and undo then apply that one stored range and order in opposite directions.
// Serializing writes the request, not the order, so rebuildSortRows plans again and needs the
// table in the state the first sort saw.
SortRows::SortRows(Table& model, const Selection& selection)
    : Command(CommandKind::Sort, model, selection) {}

bool SortRows::build(bool ascending, bool expand, SortHeader header) {
    mAscending = ascending;
    mExpand = expand;
    mHeader = header;
    LongWork work(*model);
    return take(planSort(*model, selection, ascending, expand, &work, header), work);
}

bool SortRows::build(const std::vector<SortKey>& keys, bool expand, SortHeader header) {
    // With several keys the first one's direction stands for the whole sort; an empty list counts
    // as ascending.
    mAscending = keys.empty() || keys.front().ascending;
    mExpand = expand;
    mHeader = header;
    mKeys = keys;
    LongWork work(*model);
    return take(planSort(*model, selection, keys, expand, &work, header), work);
}

// Only a stopped plan gives false. A plan with nothing to sort is still taken, leaving mOrder
// empty, so callers get a command for it too.
bool SortRows::take(SortPlan plan, const LongWork& work) {
    if (work.stopped()) return false;
    mRange = plan.range;
    mOrder = std::move(plan.order);
    return true;
}

void SortRows::execute() { model->reorderRows(mRange, mOrder, true); }

void SortRows::undo() { model->reorderRows(mRange, mOrder, false); }

// A single cell widens to its whole column, with row bounds 0: a cursor at row 5, column 3 gives
// rows 0 to 0, columns 3 to 3, and the cursor stays put.
Selection selectionToSort(const Selection& s) {
    if (!isSingleCell(s)) return s;
    return Selection{s.currentRow, s.currentCol, 0, s.currentCol, 0, s.currentCol};
}

bool sortAsksExpand(const Selection& s) { return s.firstCol == s.lastCol && s.firstCol != 0; }

bool sortFindsDataBeside(const Table& model, const Selection& s) {
    const int32_t column = s.firstCol;
    const int32_t firstRow = s.firstRow == 0 ? 1 : s.firstRow;
    // Row bound 0 means the whole column, so the scan runs from row 1 to the table's last row; a
    // selection reaching past the end is cut there.
    const int32_t lastRow = std::min(s.firstRow == 0 ? model.rowCount() - 1 : s.lastRow, model.rowCount() - 1);
    const int32_t columns = model.colCount();
    for (int32_t r = std::max(firstRow, 1); r <= lastRow; ++r)
        for (int32_t c = 1; c < columns; ++c)
            if (c != column && !model.cellAt(r, c).isAllZero()) return true;
    return false;
}

std::unique_ptr<SortRows> sortSelection(Table& model, const Selection& selection, bool ascending, bool expand,
                                        SortHeader header) {
    if (isSingleCell(selection) || isEditLocked(model)) return nullptr;
    auto command = std::make_unique<SortRows>(model, selection);
    if (!command->build(ascending, expand, header)) return nullptr;
    return command;
}

std::unique_ptr<SortRows> sortSelectionByKeys(Table& model, const Selection& selection,
                                              const std::vector<SortKey>& keys, bool expand, SortHeader header) {
    if (keys.empty() || keys.size() > kMostSortKeys || isSingleCell(selection) || isEditLocked(model))
        return nullptr;
    auto command = std::make_unique<SortRows>(model, selection);
    if (!command->build(keys, expand, header)) return nullptr;
    return command;
}

std::string SortRows::serialize() const {
    ByteWriter out;
    out.putBool(mAscending);
    out.putBool(mExpand);
    out.put<uint8_t>(static_cast<uint8_t>(mHeader));
    // A sort by the selection's own column ends here, as it always has.
    if (mKeys.empty()) return out.take();
    // One byte holds the count, which fits as long as kMostSortKeys, checked in
    // sortSelectionByKeys, is at most 255.
    out.put<uint8_t>(uint8_t(mKeys.size()));
    for (const SortKey& key : mKeys) {
        out.put<int32_t>(key.column);
        out.putBool(key.ascending);
    }
    return out.take();
}

std::unique_ptr<SortRows> rebuildSortRows(Table& model, const Selection& selection, ByteReader& in) {
    const bool ascending = in.getBool();
    const bool expand = in.getBool();
    // Journals written before the header could be chosen end here: those sorts looked for one.
    const uint8_t header = in.remaining() > 0 ? in.get<uint8_t>() : uint8_t(SortHeader::Detect);
    if (header > uint8_t(SortHeader::Absent)) return nullptr;
    // And those written before a sort could have several keys end after the header.
    if (in.remaining() == 0) {
        if (!in.finished()) return nullptr;
        return sortSelection(model, selection, ascending, expand, SortHeader(header));
    }
    const uint8_t count = in.get<uint8_t>();
    std::vector<SortKey> keys;
    // Checking ok() ends the loop once a read fails, so a count larger than the data cannot keep
    // adding keys.
    for (uint8_t i = 0; i < count && in.ok(); ++i) {
        SortKey key;
        key.column = in.get<int32_t>();
        key.ascending = in.getBool();
        keys.push_back(key);
    }
    if (!in.finished()) return nullptr;
    // A stored count of 0 leaves keys empty, and this call then returns null.
    return sortSelectionByKeys(model, selection, keys, expand, SortHeader(header));
}
