// Swapping filter states with their hidden flags on execute and undo, and the filter on/off toggle.
#include "operations/ApplyFilter.h"

#include "model/ByteCoder.h"
#include "model/LongWork.h"
#include "model/Table.h"

#include <algorithm>
#include <vector>

// Both states start equal, so the command counts as empty until newState() is changed.
ApplyFilter::ApplyFilter(Table& model, const Selection& selection)
    : Command(CommandKind::Filter, model, selection), mNew(model.filterState()), mOld(model.filterState()) {}

// The rows the old filters hid are shown and the rows the new ones hide are hidden; only the rows
// whose flag byte that changes are kept.
void ApplyFilter::recordFlagChanges() {
    // One mark per row of the table (a byte, not a tree node, for each of millions of rows).
    enum Wanted : uint8_t { kUntouched, kShow, kHide };
    const int32_t rows = model->colCount() > 0 ? model->rowCount() : 0;
    std::vector<uint8_t> wanted(size_t(std::max(rows, 0)), kUntouched);
    for (const auto& [key, hidden] : mOld.columns)
        for (int32_t r : hidden)
            if (r >= 0 && r < rows) wanted[size_t(r)] = kShow;
    for (const auto& [key, hidden] : mNew.columns)
        for (int32_t r : hidden)
            if (r >= 0 && r < rows) wanted[size_t(r)] = kHide;
    for (int32_t row = 0; row < rows; ++row) {
        if (wanted[size_t(row)] == kUntouched) continue;
        const uint8_t flag = wanted[size_t(row)] == kHide ? kHiddenFlag : kShownFlag;
        const uint8_t current = model->cellAt(row, 0).flag();
        if (current != flag) mFlags.push_back(FlagChange{row, current, flag});
    }
    mFlagsRecorded = true;
}

void ApplyFilter::execute() {
    // The flags have to be read before the loop below overwrites them, since undo needs the bytes
    // from before the first execute.
    if (!mFlagsRecorded) recordFlagChanges();
    model->filterState() = mNew;
    for (const FlagChange& change : mFlags) model->setFlag(change.row, 0, change.newFlag);
    notifyLayoutChanged();
}

void ApplyFilter::undo() {
    model->filterState() = mOld;
    for (const FlagChange& change : mFlags) model->setFlag(change.row, 0, change.oldFlag);
    notifyLayoutChanged();
}

std::string ApplyFilter::serialize() const {
    ByteWriter out;
    out.putBytes(serializeFilterState(mNew));
    return out.take();
}

std::unique_ptr<ApplyFilter> rebuildApplyFilter(Table& model, const Selection& selection, ByteReader& in) {
    auto command = std::make_unique<ApplyFilter>(model, selection);
    FilterState state;
    // The state must parse and be the last thing in the input; trailing bytes make the whole
    // command invalid.
    if (!parseFilterState(in.getBytes(), state) || !in.finished()) return nullptr;
    command->newState() = std::move(state);
    return command;
}

namespace {
// Each row looked at is a step of the work; the rows a column that holds something leaves unseen
// are counted as done. False also when the work is to stop.
bool columnHoldsSomething(const Table& model, int32_t col, int32_t firstRow, int32_t lastRow, LongWork& work) {
    for (int32_t r = firstRow; r <= lastRow; ++r) {
        if (!model.cellAt(r, col).isAllZero()) {
            work.steps(int64_t(lastRow) - r);
            return true;
        }
        if (!work.step()) return false;
    }
    return false;
}
}  // namespace

std::unique_ptr<ApplyFilter> toggleFilter(Table& model, const Selection& s) {
    if (isEditLocked(model)) return nullptr;
    auto command = std::make_unique<ApplyFilter>(model, s);
    FilterState& state = command->newState();
    if (!state.columns.empty()) {
        state = FilterState{};
        return command;
    }
    state = FilterState{s.firstRow, s.firstCol, s.lastRow, s.lastCol, {}};
    const int32_t lastRow = model.rowCount() - 1, lastCol = model.colCount() - 1;
    int32_t firstCol = s.firstCol, toCol = s.lastCol, firstRow = s.firstRow, toRow = s.lastRow;
    if (isSingleCell(s) || s.isWholeTable()) {
        state = FilterState{};
        firstCol = 1, toCol = lastCol, firstRow = 1, toRow = lastRow;
    } else if (s.isWholeColumns()) {
        firstRow = 1, toRow = lastRow;
    } else if (s.isWholeRows()) {
        firstCol = 1, toCol = lastCol;
    }
    toCol = std::min(toCol, lastCol);
    toRow = std::min(toRow, lastRow);
    // Many empty columns of many rows take a while to look through.
    LongWork work(model);
    const int32_t fromCol = std::max(firstCol, 1);
    work.phase(int64_t(std::max(toCol - fromCol + 1, 0)) * std::max(toRow - firstRow + 1, 0), 0, 99);
    for (int32_t c = fromCol; c <= toCol; ++c)
        if (columnHoldsSomething(model, c, firstRow, toRow, work)) state.columns[cellKey(firstRow, c)];
    if (work.stopped()) return nullptr;
    // Without a column to filter the table keeps its state, and the command is dropped as empty.
    if (state.columns.empty()) state = command->oldState();
    return command;
}
