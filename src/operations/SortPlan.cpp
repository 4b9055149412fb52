// Finding the sort block, its header and empty rows, and the order of its rows by number and text keys.
#include "operations/SortPlan.h"

#include "model/LongWork.h"
#include "model/Table.h"
#include "operations/FlatIndex.h"
#include "operations/RadixSort.h"
#include "operations/TextRanks.h"

#include <algorithm>
#include <optional>

namespace {

struct Block {
    int32_t firstRow = 1, lastRow = 0;
    int32_t firstCheck = 1, lastCheck = 0;  // the columns that decide whether a row is empty
    int32_t keyCol = 1;
    bool wholeRows = true;
};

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

bool rowIsAllText(const Table& model, const Block& block, int32_t row) {
    for (int32_t c = block.firstCheck; c <= block.lastCheck; ++c) {
        const CellRecord& cell = model.cellAt(row, c);
        if (cell.kind() != CellKind::Text || cell.key() == 0) return false;
    }
    return true;
}

void appendRows(std::vector<int32_t>& order, const std::vector<KeyedRow>& rows) {
    for (const KeyedRow& item : rows) order.push_back(item.row);
}

// The stretches of the progress bar: reading the key cells, ranking their texts, sorting the keys.
constexpr int64_t kReadFrom = 0, kRankFrom = 20, kSortFrom = 60, kSortTo = 99;

void startPhase(LongWork* work, int64_t units, int64_t from, int64_t to) {
    if (work) work->phase(units, from, to);
}

}  // namespace

std::vector<int32_t> sortedRows(const Table& model, int32_t keyCol, int32_t firstRow, int32_t lastRow,
                                bool ascending, LongWork* work) {
    std::vector<KeyedRow> numbers, texts;
    std::vector<int32_t> empty;
    std::vector<TextKey> distinct;
    FlatIndex indexOf;  // text key → its index in distinct
    startPhase(work, int64_t(lastRow) - firstRow + 1, kReadFrom, kRankFrom);
    for (int32_t r = firstRow; r <= lastRow; ++r) {
        if (work && !work->step()) return {};
        const CellRecord& cell = model.cellAt(r, keyCol);
        switch (cell.kind()) {
            case CellKind::Integer: numbers.push_back({numberOrderKey(double(cell.integer())), r}); break;
            case CellKind::Real: numbers.push_back({numberOrderKey(cell.real()), r}); break;
            case CellKind::Text:
            case CellKind::ExprtkScript:
            case CellKind::CScript:
            case CellKind::PythonScript:
                if (cell.key() != 0) {
                    // For now the key holds the text's index among the distinct keys.
                    bool added;
                    const uint32_t index = indexOf.findOrAdd(cell.key(), uint32_t(distinct.size()), added);
                    if (added) distinct.push_back(cell.key());
                    texts.push_back({index, r});
                    break;
                }
                [[fallthrough]];
            default: empty.push_back(r); break;  // External and unknown kinds read as empty text
        }
    }
    startPhase(work, textOrderSteps(distinct.size()), kRankFrom, kSortFrom);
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
    startPhase(work, sortSteps(numbers.size()) + sortSteps(nonEmptyTexts.size()), kSortFrom, kSortTo);
    stableSortByKey(numbers, work);
    stableSortByKey(nonEmptyTexts, work);
    if (work && work->stopped()) return {};
    std::sort(empty.begin(), empty.end());  // rows of empty texts were set apart after the others

    std::vector<int32_t> order;
    order.reserve(size_t(lastRow - firstRow + 1));
    appendRows(order, ascending ? numbers : nonEmptyTexts);
    appendRows(order, ascending ? nonEmptyTexts : numbers);
    order.insert(order.end(), empty.begin(), empty.end());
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

SortPlan planSort(const Table& model, const Selection& selection, bool ascending, bool expand, LongWork* work,
                  SortHeader header) {
    SortPlan plan;
    const std::optional<SortSpan> span = sortSpanOf(model, selection, expand);
    if (!span) return plan;
    const Block& block = span->block;
    int32_t first = span->first;
    const int32_t last = span->last;
    const bool hasHeader = header == SortHeader::Detect ? headerFound(model, *span) : header == SortHeader::Present;
    if (hasHeader && first < last) ++first;
    if (first >= last || model.isColumnBlank(block.keyCol, first, last)) return plan;
    plan.range = CellRange{first, block.wholeRows ? 0 : block.firstCheck, last, block.wholeRows ? 0 : block.lastCheck};
    plan.order = sortedRows(model, block.keyCol, first, last, ascending, work);
    if (work && work->stopped()) return SortPlan{};
    return plan;
}
