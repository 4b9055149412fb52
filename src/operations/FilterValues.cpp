// Grouping a column's cells by value into list items with their first row, count and share.
#include "operations/FilterValues.h"

#include "model/LongWork.h"
#include "model/Table.h"
#include "operations/FilterRows.h"
#include "operations/RadixSort.h"
#include "operations/TextRanks.h"

#include <algorithm>
#include <bit>
#include <unordered_set>

namespace {
const std::unordered_set<int32_t> kNoRows;

// The stretches of the progress bar: reading the rows, sorting the numbers, grouping the texts and
// ordering them.
constexpr int64_t kReadFrom = 0, kNumbersFrom = 40, kTextsFrom = 55, kOrderFrom = 70, kOrderTo = 99;

ValueItem firstSeen(int32_t row, const std::unordered_set<int32_t>& hiddenHere) {
    return ValueItem{hiddenHere.count(row) == 0, row, 0, 0};
}

// One item per distinct key of a list of (key, row) in row order, for numbers: sorted by key in
// linear time. Each item's row is the first row with its key; the items come out in key order.
std::vector<ValueItem> itemsByKey(std::vector<KeyedRow>& cells, const std::unordered_set<int32_t>& hiddenHere,
                                  LongWork& work) {
    stableSortByKey(cells, &work);
    if (work.stopped()) return {};
    std::vector<ValueItem> items;
    for (size_t i = 0; i < cells.size();) {
        size_t end = i + 1;
        while (end < cells.size() && cells[end].key == cells[i].key) ++end;
        items.push_back(firstSeen(cells[i].row, hiddenHere));
        items.back().count = uint64_t(end - i);
        i = end;
    }
    return items;
}

// One entry per distinct text key of a list of (key, row) in row order, in the order the keys
// first appear: the key, its first row and how many cells hold it. Text keys are hashes already, so
// they index a table of their own directly: one visit per cell, in row order, with no sort of the
// cells. Everything here is small per entry: on a million distinct values, fresh memory is most of
// the cost.
struct FirstAppearances {
    struct Seen {
        int32_t row;
        uint32_t count;
    };
    std::vector<Seen> seen;
    std::vector<TextKey> keys;
};

FirstAppearances textsByFirstRow(const std::vector<KeyedRow>& cells, LongWork& work) {
    struct Slot {
        uint32_t tag;   // the key's high half: most keys that differ are told apart here
        uint32_t item;  // kFree: the slot is free
    };
    constexpr uint32_t kFree = UINT32_MAX;
    const size_t capacity = std::bit_ceil(std::max<size_t>(2 * cells.size(), 16));
    std::vector<Slot> table(capacity, Slot{0, kFree});
    auto home = [&](TextKey key) {
        // Keys probed upward from one hash differ by small steps: mix them before taking low bits.
        uint64_t h = key ^ (key >> 33);
        h *= 0xff51afd7ed558ccdull;
        return size_t(h ^ (h >> 33)) & (capacity - 1);
    };
    constexpr size_t kAhead = 16;
    FirstAppearances found;
    found.seen.reserve(cells.size());  // only the pages used are touched
    found.keys.reserve(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i + kAhead < cells.size()) __builtin_prefetch(&table[home(cells[i + kAhead].key)]);
        const TextKey key = cells[i].key;
        const uint32_t tag = uint32_t(key >> 32);
        size_t at = home(key);
        while (table[at].item != kFree && (table[at].tag != tag || found.keys[table[at].item] != key))
            at = (at + 1) & (capacity - 1);
        if (table[at].item == kFree) {
            table[at] = Slot{tag, uint32_t(found.seen.size())};
            found.seen.push_back({cells[i].row, 0});
            found.keys.push_back(key);
        }
        ++found.seen[table[at].item].count;
        if (!work.step()) return found;
    }
    return found;
}
}  // namespace

std::vector<ValueItem> collectValues(const Table& model, int32_t headerRow, int32_t column) {
    const FilterState& state = model.filterState();
    const auto found = state.columns.find(cellKey(headerRow, column));
    const std::unordered_set<int32_t>& hiddenHere = found == state.columns.end() ? kNoRows : found->second;

    std::vector<KeyedRow> numberCells, textCells;
    uint64_t considered = 0;
    bool anyHiddenHere = false;
    const RowSpan rows = filterDataRows(state, headerRow, model);
    const int32_t last = std::min(rows.last, model.rowCount() - 1);
    if (rows.first <= last) textCells.reserve(size_t(last - rows.first + 1));
    LongWork work(model);
    work.phase(std::max(0, last - rows.first + 1), kReadFrom, kNumbersFrom);
    constexpr int32_t kAhead = 16;  // every row is a separate block of memory: ask for it early
    for (int32_t r = rows.first; r <= last; ++r) {
        if (!work.step()) return {};
        if (r + kAhead <= last) __builtin_prefetch(&model.cellAt(r + kAhead, 0));
        const bool here = !hiddenHere.empty() && hiddenHere.count(r) != 0;
        if (model.isRowHidden(r) && !here) continue;
        ++considered;
        anyHiddenHere |= here;
        const CellRecord& cell = model.cellAt(r, column);
        if (cell.kind() == CellKind::Integer)
            numberCells.push_back({numberOrderKey(double(cell.integer())), r});
        else if (cell.kind() == CellKind::Real)
            numberCells.push_back({numberOrderKey(cell.real()), r});
        else if (cell.kind() != CellKind::External)
            textCells.push_back({cell.key(), r});
    }

    // Numbers come out in their order; texts by their text, equal texts under different keys by
    // their first row.
    work.phase(sortSteps(numberCells.size()), kNumbersFrom, kTextsFrom);
    const std::vector<ValueItem> numbers = itemsByKey(numberCells, hiddenHere, work);
    work.phase(int64_t(textCells.size()), kTextsFrom, kOrderFrom);
    const FirstAppearances texts = work.stopped() ? FirstAppearances{} : textsByFirstRow(textCells, work);
    textCells = {};
    work.phase(textOrderSteps(texts.keys.size()), kOrderFrom, kOrderTo);
    const std::vector<uint32_t> byText = textOrder(model, texts.keys, &work);
    if (work.stopped()) return {};

    std::vector<ValueItem> items;
    items.reserve(1 + numbers.size() + texts.seen.size());
    const size_t distinct = numbers.size() + texts.seen.size();
    items.push_back(ValueItem{!anyHiddenHere, 0, considered, double(distinct)});
    items.insert(items.end(), numbers.begin(), numbers.end());
    for (uint32_t at : byText) {
        items.push_back(firstSeen(texts.seen[at].row, hiddenHere));
        items.back().count = texts.seen[at].count;
    }
    for (size_t i = 1; i < items.size(); ++i) items[i].ratio = double(items[i].count) / double(considered);
    return items;
}
