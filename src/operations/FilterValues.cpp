#include "operations/FilterValues.h"

#include "model/CDataCore.h"
#include "operations/FilterRows.h"
#include "operations/RadixSort.h"
#include "operations/TextRanks.h"

#include <algorithm>
#include <unordered_set>

namespace {
const std::unordered_set<int32_t> kNoRows;

// One item per distinct key of a list of (key, row) in row order: sorted by key in linear time, so
// that a column of a million distinct values needs no hash table. Each item's row is the first row
// with its key; the items come out in key order.
std::vector<ValueItem> itemsByKey(std::vector<KeyedRow>& cells, const std::unordered_set<int32_t>& hiddenHere) {
    stableSortByKey(cells);
    std::vector<ValueItem> items;
    for (size_t i = 0; i < cells.size();) {
        size_t end = i + 1;
        while (end < cells.size() && cells[end].key == cells[i].key) ++end;
        items.push_back(ValueItem{hiddenHere.count(cells[i].row) == 0, cells[i].row, uint64_t(end - i), 0});
        i = end;
    }
    return items;
}
}  // namespace

std::vector<ValueItem> collectValues(const CDataCore& model, int32_t headerRow, int32_t column) {
    const FilterState& state = model.filterState();
    const auto found = state.columns.find(cellKey(headerRow, column));
    const std::unordered_set<int32_t>& hiddenHere = found == state.columns.end() ? kNoRows : found->second;

    std::vector<KeyedRow> numberCells, textCells;
    uint64_t considered = 0;
    bool anyHiddenHere = false;
    const RowSpan rows = filterDataRows(state, headerRow, model);
    for (int32_t r = rows.first; r <= rows.last && r < model.rowCount(); ++r) {
        const bool here = !hiddenHere.empty() && hiddenHere.count(r) != 0;
        if (isRowHidden(model, r) && !here) continue;
        ++considered;
        anyHiddenHere |= here;
        const CellRecord& cell = model.cellAt(r, column);
        if (cell.kind == uint8_t(CellKind::Integer))
            numberCells.push_back({numberOrderKey(double(cell.integer())), r});
        else if (cell.kind == uint8_t(CellKind::Real))
            numberCells.push_back({numberOrderKey(cell.real()), r});
        else if (cell.kind != uint8_t(CellKind::External))
            textCells.push_back({cell.key(), r});
    }

    // Numbers come out in their order; texts by their text, equal texts under different keys by
    // their first row.
    const std::vector<ValueItem> numbers = itemsByKey(numberCells, hiddenHere);
    std::vector<ValueItem> byKey = itemsByKey(textCells, hiddenHere);
    std::vector<KeyedRow> firstRows(byKey.size());
    for (size_t i = 0; i < byKey.size(); ++i) firstRows[i] = {uint64_t(uint32_t(byKey[i].row)), int32_t(i)};
    stableSortByKey(firstRows);
    std::vector<ValueItem> texts(byKey.size());
    std::vector<TextKey> textKeys(byKey.size());
    for (size_t i = 0; i < firstRows.size(); ++i) {
        texts[i] = byKey[size_t(firstRows[i].row)];
        textKeys[i] = model.cellAt(texts[i].row, column).key();
    }
    const std::vector<uint32_t> ranks = rankTexts(model, textKeys);
    std::vector<KeyedRow> textOrder(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) textOrder[i] = {uint64_t(ranks[i]), int32_t(i)};
    stableSortByKey(textOrder);

    std::vector<ValueItem> items;
    items.reserve(1 + numbers.size() + texts.size());
    const size_t distinct = numbers.size() + texts.size();
    items.push_back(ValueItem{!anyHiddenHere, 0, considered, double(distinct)});
    items.insert(items.end(), numbers.begin(), numbers.end());
    for (const KeyedRow& entry : textOrder) items.push_back(texts[size_t(entry.row)]);
    for (size_t i = 1; i < items.size(); ++i) items[i].ratio = double(items[i].count) / double(considered);
    return items;
}
