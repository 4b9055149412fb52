// Collecting the rows of the unchecked values and building the filter command that hides them.
#include "operations/FilterChoice.h"

#include "model/LongWork.h"
#include "model/Table.h"
#include "operations/FilterRows.h"
#include "operations/FlatIndex.h"
#include "operations/RadixSort.h"

#include <algorithm>
#include <unordered_set>

namespace {

// The stretches of the progress bar: looking through the rows, then making the set of those hidden.
constexpr int64_t kRowsTo = 70, kSetTo = 99;

double numberOf(const CellRecord& cell) {
    return cell.kind() == CellKind::Integer ? double(cell.integer()) : cell.real();
}

// The values the user did not keep: numbers by value, everything else by text key. Flat tables:
// a million values cost no allocation each, and each row's look-up is one probe.
struct UncheckedValues {
    FlatIndex numbers;  // numberOrderKey of each value
    FlatIndex keys;

    bool holds(const Table& model, const CellRecord& cell, int32_t row, int32_t column) const {
        if (cell.isNumber()) return numbers.find(numberOrderKey(numberOf(cell))) != nullptr;
        if (cell.kind() == CellKind::External) {
            const std::u16string text = model.getText(row, column);
            return keys.find(text.empty() ? 0 : firstKeyOf(text)) != nullptr;
        }
        return keys.find(cell.key()) != nullptr;
    }
};

UncheckedValues uncheckedValues(const Table& model, int32_t column, const std::vector<ValueItem>& collected,
                                const std::vector<ValueItem>& shown) {
    // The rows of the values kept, marked by row number.
    std::vector<bool> kept(size_t(std::max(model.rowCount(), 0)), false);
    for (const ValueItem& item : shown)
        if (item.row > 0 && size_t(item.row) < kept.size() && item.checked) kept[size_t(item.row)] = true;
    auto isKept = [&](int32_t row) { return row > 0 && size_t(row) < kept.size() ? bool(kept[size_t(row)]) : false; };
    UncheckedValues values;
    bool added;
    for (const ValueItem& item : collected) {
        if (item.row == 0 || isKept(item.row)) continue;
        const CellRecord& cell = model.cellAt(item.row, column);
        if (cell.isNumber())
            values.numbers.findOrAdd(numberOrderKey(numberOf(cell)), 0, added);
        else
            values.keys.findOrAdd(cell.key(), 0, added);
    }
    return values;
}

}  // namespace

std::unique_ptr<ApplyFilter> applyFilterChoice(Table& model, const Selection& selection, int32_t headerRow,
                                                 int32_t column, const std::vector<ValueItem>& collected,
                                                 const std::vector<ValueItem>& shown) {
    if (isEditLocked(model)) return nullptr;
    const UncheckedValues unchecked = uncheckedValues(model, column, collected, shown);
    auto command = std::make_unique<ApplyFilter>(model, selection);
    FilterState& state = command->newState();
    const auto entry = state.columns.find(cellKey(headerRow, column));
    if (entry == state.columns.end()) {
        // The column's filter is gone (say, undone while the pop-up was open): nothing to do.
        command->oldState() = state = FilterState{};
        return command;
    }
    // This column's own hidden rows count as shown while its new set is made.
    std::vector<int32_t> rows;
    const std::unordered_set<int32_t>& before = entry->second;
    const RowSpan span = filterDataRows(state, headerRow, model);
    const int32_t last = std::min(span.last, model.rowCount() - 1);
    LongWork work(model);
    work.phase(std::max(0, last - span.first + 1), 0, kRowsTo);
    constexpr int32_t kAhead = 16;  // every row is a separate block of memory: ask for it early
    for (int32_t r = span.first; r <= last; ++r) {
        if (!work.step()) return nullptr;
        if (r + kAhead <= last) __builtin_prefetch(&model.cellAt(r + kAhead, 0));
        if (model.isRowHidden(r) && (before.empty() || !before.count(r))) continue;
        if (unchecked.holds(model, model.cellAt(r, column), r, column)) rows.push_back(r);
    }
    // Filled in row order as it always was, so that the set (and the file that keeps it) lists
    // the rows in the same order.
    work.phase(int64_t(rows.size()), kRowsTo, kSetTo);
    std::unordered_set<int32_t> hidden;
    for (int32_t r : rows) {
        if (!work.step()) return nullptr;
        hidden.insert(r);
    }
    entry->second = std::move(hidden);
    return command;
}
