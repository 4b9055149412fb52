// Collecting the rows of the unchecked values and building the filter command that hides them.
#include "operations/FilterChoice.h"

#include "model/LongWork.h"
#include "model/Table.h"
#include "operations/FilterRows.h"
#include "operations/RadixSort.h"

#include <algorithm>
#include <unordered_set>

namespace {

double numberOf(const CellRecord& cell) {
    return cell.kind() == CellKind::Integer ? double(cell.integer()) : cell.real();
}

// The values the user did not keep: numbers by value, everything else by text key.
struct UncheckedValues {
    std::unordered_set<uint64_t> numbers;  // numberOrderKey of each value
    std::unordered_set<TextKey> keys;

    bool holds(const Table& model, const CellRecord& cell, int32_t row, int32_t column) const {
        if (cell.isNumber()) return numbers.count(numberOrderKey(numberOf(cell))) != 0;
        if (cell.kind() == CellKind::External) {
            const std::u16string text = model.getText(row, column);
            return keys.count(text.empty() ? 0 : firstKeyOf(text)) != 0;
        }
        return keys.count(cell.key()) != 0;
    }
};

UncheckedValues uncheckedValues(const Table& model, int32_t column, const std::vector<ValueItem>& collected,
                                const std::vector<ValueItem>& shown) {
    std::unordered_set<int32_t> kept;
    for (const ValueItem& item : shown)
        if (item.row != 0 && item.checked) kept.insert(item.row);
    UncheckedValues values;
    for (const ValueItem& item : collected) {
        if (item.row == 0 || kept.count(item.row)) continue;
        const CellRecord& cell = model.cellAt(item.row, column);
        if (cell.isNumber())
            values.numbers.insert(numberOrderKey(numberOf(cell)));
        else
            values.keys.insert(cell.key());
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
    std::unordered_set<int32_t> rows;
    const std::unordered_set<int32_t>& before = entry->second;
    const RowSpan span = filterDataRows(state, headerRow, model);
    const int32_t last = std::min(span.last, model.rowCount() - 1);
    LongWork work(model);
    work.phase(std::max(0, last - span.first + 1), 0, 99);
    for (int32_t r = span.first; r <= last; ++r) {
        if (!work.step()) return nullptr;
        if (model.isRowHidden(r) && !before.count(r)) continue;
        if (unchecked.holds(model, model.cellAt(r, column), r, column)) rows.insert(r);
    }
    entry->second = std::move(rows);
    return command;
}
