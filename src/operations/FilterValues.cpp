#include "operations/FilterValues.h"

#include "model/CDataCore.h"
#include "operations/FilterRows.h"
#include "operations/RadixSort.h"
#include "operations/TextRanks.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {
const std::unordered_set<int32_t> kNoRows;

// Adds one row to the item of its value, or starts that item.
template <class Key>
void count(std::unordered_map<Key, size_t>& itemOf, Key key, int32_t row, bool hiddenHere,
           std::vector<ValueItem>& items) {
    const auto [it, added] = itemOf.emplace(key, items.size());
    if (added)
        items.push_back(ValueItem{!hiddenHere, row, 1, 0});
    else
        ++items[it->second].count;
}
}  // namespace

std::vector<ValueItem> collectValues(const CDataCore& model, int32_t headerRow, int32_t column) {
    const FilterState& state = model.filterState();
    const auto found = state.columns.find(cellKey(headerRow, column));
    const std::unordered_set<int32_t>& hiddenHere = found == state.columns.end() ? kNoRows : found->second;

    std::vector<ValueItem> numbers, texts;
    std::unordered_map<uint64_t, size_t> numberItem;
    std::unordered_map<TextKey, size_t> textItem;
    std::vector<TextKey> textKeys;
    uint64_t considered = 0;
    bool anyHiddenHere = false;
    const RowSpan rows = filterDataRows(state, headerRow, model);
    for (int32_t r = rows.first; r <= rows.last && r < model.rowCount(); ++r) {
        const bool here = hiddenHere.count(r) != 0;
        if (isRowHidden(model, r) && !here) continue;
        ++considered;
        anyHiddenHere |= here;
        const CellRecord& cell = model.cellAt(r, column);
        if (cell.kind == uint8_t(CellKind::Integer))
            count(numberItem, numberOrderKey(double(cell.integer())), r, here, numbers);
        else if (cell.kind == uint8_t(CellKind::Real))
            count(numberItem, numberOrderKey(cell.real()), r, here, numbers);
        else if (cell.kind != uint8_t(CellKind::External)) {
            const size_t before = texts.size();
            count(textItem, cell.key(), r, here, texts);
            if (texts.size() != before) textKeys.push_back(cell.key());
        }
    }

    // Numbers by value, texts by their text; equal texts under different keys by their first row.
    auto byNumber = [&](const ValueItem& a, const ValueItem& b) {
        return numberOrderKey(model.getDouble(a.row, column)) < numberOrderKey(model.getDouble(b.row, column));
    };
    std::sort(numbers.begin(), numbers.end(), byNumber);
    const std::vector<uint32_t> ranks = rankTexts(model, textKeys);
    std::vector<KeyedRow> textOrder;
    for (size_t i = 0; i < texts.size(); ++i) textOrder.push_back({uint64_t(ranks[i]), int32_t(i)});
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
