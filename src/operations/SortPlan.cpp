// Finding the sort block, its header and empty rows, and the order of its rows by number and text keys.
#include "operations/SortPlan.h"

#include "model/LongWork.h"
#include "model/SecondThread.h"
#include "model/Table.h"
#include "operations/FlatIndex.h"
#include "operations/RadixSort.h"
#include "operations/TextRanks.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace {

// The rows to sort and how to treat them. The default row range is empty, with lastRow below
// firstRow. Rows and columns count from 1 here; keyCol is the column whose cells decide the order,
// and wholeRows says whether entire rows move or just the checked columns.
struct Block {
    int32_t firstRow = 1, lastRow = 0;
    int32_t firstCheck = 1, lastCheck = 0;  // the columns that decide whether a row is empty
    int32_t keyCol = 1;
    bool wholeRows = true;
};

// A whole table or whole rows sort by column 1 and look at every column; any other selection sorts
// by its first column. With 10 rows and column 3 selected as a whole, the block is rows 1 to 9
// with key column 3.
Block blockOf(const Table& model, const Selection& s, bool expand) {
    const int32_t lastRow = model.rowCount() - 1, lastCol = model.colCount() - 1;
    Block block;
    if (s.isWholeTable() || s.isWholeRows()) {
        block.firstRow = s.isWholeTable() ? 1 : s.firstRow;
        block.lastRow = s.isWholeTable() ? lastRow : s.lastRow;
        block.lastCheck = lastCol;
    } else {
        block.firstRow = s.isWholeColumns() ? 1 : s.firstRow;
        block.lastRow = s.isWholeColumns() ? lastRow : s.lastRow;
        // Expanding widens the emptiness check to all columns for a block selection only; whole
        // columns still check just their own, even though entire rows then move.
        const bool allColumns = expand && s.isBlock();
        block.firstCheck = allColumns ? 1 : s.firstCol;
        block.lastCheck = allColumns ? lastCol : s.lastCol;
        block.keyCol = s.firstCol;
        block.wholeRows = expand;
    }
    // Cells beyond the table are empty; the block stays inside it.
    block.lastRow = std::min(block.lastRow, lastRow);
    block.lastCheck = std::min(block.lastCheck, lastCol);
    return block;
}

bool rowIsEmpty(const Table& model, const Block& block, int32_t row) {
    for (int32_t c = block.firstCheck; c <= block.lastCheck; ++c)
        if (!model.cellAt(row, c).isAllZero()) return false;
    return true;
}

bool rowHasNumber(const Table& model, const Block& block, int32_t row) {
    for (int32_t c = block.firstCheck; c <= block.lastCheck; ++c) {
        if (model.cellAt(row, c).isNumber()) return true;
    }
    return false;
}

// Stricter than "has no number": a script cell, or a text cell with key 0, also makes this false.
bool rowIsAllText(const Table& model, const Block& block, int32_t row) {
    for (int32_t c = block.firstCheck; c <= block.lastCheck; ++c) {
        const CellRecord& cell = model.cellAt(row, c);
        if (cell.kind() != CellKind::Text || cell.key() == 0) return false;
    }
    return true;
}

// The stretches of the progress bar in one key's pass: reading the key cells, ranking their texts,
// sorting the keys; as percentages of that pass's own stretch of the whole bar.
constexpr int64_t kReadFrom = 0, kRankFrom = 20, kSortFrom = 60, kSortTo = 99;

// From this many rows on, two threads put the sorted rows in order.
constexpr size_t kTwoThreadsFromRows = size_t(1) << 16;

// The stretch of the bar one key's pass takes.
struct BarStretch {
    int64_t from = kReadFrom, to = kSortTo;
};

void startPhase(LongWork* work, int64_t units, const BarStretch& bar, int64_t from, int64_t to) {
    const int64_t span = bar.to - bar.from;
    if (work) work->phase(units, bar.from + span * from / kSortTo, bar.from + span * to / kSortTo);
}

// The rows of `rows` in the order of the key column, ties in the order `rows` gives them. The
// sorted items carry positions in `rows`, so every pass is stable whatever order it starts from.
std::vector<int32_t> sortedSequence(const Table& model, int32_t keyCol, const std::vector<int32_t>& rows,
                                    bool ascending, LongWork* work, const BarStretch& bar) {
    std::vector<KeyedRow> numbers, texts;
    std::vector<int32_t> empty;
    std::vector<TextKey> distinct;
    FlatIndex indexOf;  // text key → its index in distinct
    const auto count = int32_t(rows.size());
    // Room for every row in each kind: pages a kind leaves unused cost nothing, while growing
    // would copy the items and take fresh memory twice over.
    numbers.reserve(rows.size());
    texts.reserve(rows.size());
    startPhase(work, count, bar, kReadFrom, kRankFrom);
    for (int32_t at = 0; at < count; ++at) {
        if (work && !work->step()) return {};
        const CellRecord& cell = model.cellAt(rows[size_t(at)], keyCol);
        switch (cell.kind()) {
            case CellKind::Integer: numbers.push_back({numberOrderKey(double(cell.integer())), at}); break;
            case CellKind::Real: numbers.push_back({numberOrderKey(cell.real()), at}); break;
            case CellKind::Text:
            case CellKind::ExprtkScript:
            case CellKind::CScript:
            case CellKind::PythonScript:
                if (cell.key() != 0) {
                    // For now the key holds the text's index among the distinct keys.
                    bool added;
                    const uint32_t index = indexOf.findOrAdd(cell.key(), uint32_t(distinct.size()), added);
                    if (added) distinct.push_back(cell.key());
                    texts.push_back({index, at});
                    break;
                }
                [[fallthrough]];
            default: empty.push_back(at); break;  // External and unknown kinds read as empty text
        }
    }
    startPhase(work, textOrderSteps(distinct.size()), bar, kRankFrom, kSortFrom);
    const std::vector<uint32_t> ranks = rankTexts(model, distinct, work);
    if (work && work->stopped()) return {};
    std::vector<KeyedRow> nonEmptyTexts;
    nonEmptyTexts.reserve(texts.size());
    for (KeyedRow item : texts) {
        const uint32_t rank = ranks[item.key];
        if (rank == 0) {
            empty.push_back(item.row);
            continue;
        }
        item.key = ascending ? rank : UINT32_MAX - rank;
        nonEmptyTexts.push_back(item);
    }
    if (!ascending)
        for (KeyedRow& item : numbers) item.key = ~item.key;
    startPhase(work, sortSteps(numbers.size()) + sortSteps(nonEmptyTexts.size()), bar, kSortFrom, kSortTo);
    stableSortByKey(numbers, work);
    stableSortByKey(nonEmptyTexts, work);
    if (work && work->stopped()) return {};
    std::sort(empty.begin(), empty.end());  // rows of empty texts were set apart after the others

    const std::vector<KeyedRow>& before = ascending ? numbers : nonEmptyTexts;
    const std::vector<KeyedRow>& after = ascending ? nonEmptyTexts : numbers;
    std::vector<int32_t> order(before.size() + after.size() + empty.size());
    // Entries [from, to) of the order: the rows of `before`, then of `after`, then the empty ones.
    auto fill = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            if (i < before.size())
                order[i] = rows[size_t(before[i].row)];
            else if (i < before.size() + after.size())
                order[i] = rows[size_t(after[i - before.size()].row)];
            else
                order[i] = rows[size_t(empty[i - before.size() - after.size()])];
        }
    };
    // Millions of rows are looked up all over `rows`: two threads share them where they may.
    const size_t half = order.size() / 2;
    if (order.size() >= kTwoThreadsFromRows)
        second_thread::runBoth([&] { fill(0, half); }, [&] { fill(half, order.size()); });
    else
        fill(0, order.size());
    return order;
}

std::vector<int32_t> rowsFromTo(int32_t firstRow, int32_t lastRow) {
    std::vector<int32_t> rows(size_t(std::max(lastRow - firstRow + 1, 0)));
    std::iota(rows.begin(), rows.end(), firstRow);
    return rows;
}

}  // namespace

std::vector<int32_t> sortedRows(const Table& model, int32_t keyCol, int32_t firstRow, int32_t lastRow,
                                bool ascending, LongWork* work) {
    return sortedSequence(model, keyCol, rowsFromTo(firstRow, lastRow), ascending, work, BarStretch{});
}

std::vector<int32_t> sortedRows(const Table& model, const std::vector<SortKey>& keys, int32_t firstRow,
                                int32_t lastRow, LongWork* work) {
    std::vector<int32_t> order = rowsFromTo(firstRow, lastRow);
    // The last key first: each later pass is stable, so the keys before it decide over it.
    const auto passes = int64_t(keys.size());
    for (int64_t pass = 0; pass < passes; ++pass) {
        const SortKey& key = keys[size_t(passes - 1 - pass)];
        const BarStretch bar{kSortTo * pass / passes, kSortTo * (pass + 1) / passes};
        order = sortedSequence(model, key.column, order, key.ascending, work, bar);
        if (work && work->stopped()) return {};
    }
    return order;
}

namespace {

// The block's rows without the empty rows at both ends; none when the selection gives no block.
struct SortSpan {
    Block block;
    int32_t first = 1, last = 0;
};

std::optional<SortSpan> sortSpanOf(const Table& model, const Selection& selection, bool expand) {
    if (selection.firstRow < 0 || selection.firstCol < 0) return std::nullopt;
    SortSpan span{blockOf(model, selection, expand)};
    const Block& block = span.block;
    if (block.firstRow < 1 || block.firstCheck < 1 || block.keyCol > block.lastCheck) return std::nullopt;
    span.first = block.firstRow;
    span.last = block.lastRow;
    while (span.first < span.last && rowIsEmpty(model, block, span.first)) ++span.first;
    while (span.last > span.first && rowIsEmpty(model, block, span.last)) --span.last;
    return span;
}

bool headerFound(const Table& model, const SortSpan& span) {
    return span.first < span.last && rowHasNumber(model, span.block, span.first + 1) &&
           rowIsAllText(model, span.block, span.first);
}

}  // namespace

bool sortFindsHeader(const Table& model, const Selection& selection, bool expand) {
    const std::optional<SortSpan> span = sortSpanOf(model, selection, expand);
    return span && headerFound(model, *span);
}

namespace {

bool keyInBlock(const Table& model, const Block& block, const SortKey& key) {
    const int32_t first = block.wholeRows ? 1 : block.firstCheck;
    const int32_t last = block.wholeRows ? model.colCount() - 1 : block.lastCheck;
    return key.column >= first && key.column <= last;
}

// With no keys given, the block's own key column in the given direction.
SortPlan planKeyedSort(const Table& model, const Selection& selection, std::vector<SortKey> keys, bool ascending,
                       bool expand, LongWork* work, SortHeader header) {
    SortPlan plan;
    const std::optional<SortSpan> span = sortSpanOf(model, selection, expand);
    if (!span) return plan;
    const Block& block = span->block;
    if (keys.empty()) keys.push_back(SortKey{block.keyCol, ascending});
    if (!std::all_of(keys.begin(), keys.end(), [&](const SortKey& key) { return keyInBlock(model, block, key); }))
        return plan;
    int32_t first = span->first;
    const int32_t last = span->last;
    const bool hasHeader = header == SortHeader::Detect ? headerFound(model, *span) : header == SortHeader::Present;
    if (hasHeader && first < last) ++first;
    const bool allBlank = std::all_of(keys.begin(), keys.end(), [&](const SortKey& key) {
        return model.isColumnBlank(key.column, first, last);
    });
    if (first >= last || allBlank) return plan;
    plan.range = CellRange{first, block.wholeRows ? 0 : block.firstCheck, last, block.wholeRows ? 0 : block.lastCheck};
    plan.order = sortedRows(model, keys, first, last, work);
    if (work && work->stopped()) return SortPlan{};
    return plan;
}

}  // namespace

SortPlan planSort(const Table& model, const Selection& selection, bool ascending, bool expand, LongWork* work,
                  SortHeader header) {
    return planKeyedSort(model, selection, {}, ascending, expand, work, header);
}

SortPlan planSort(const Table& model, const Selection& selection, const std::vector<SortKey>& keys, bool expand,
                  LongWork* work, SortHeader header) {
    if (keys.empty()) return SortPlan{};
    return planKeyedSort(model, selection, keys, true, expand, work, header);
}
