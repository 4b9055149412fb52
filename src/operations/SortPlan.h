#pragma once
// Which rows a sort moves and where: the block, its key column, leading and trailing empty rows, a
// header row, and the order of the rows grouped by the key cell's value.
#include "commands/Selection.h"
#include "model/CellRange.h"

#include <cstdint>
#include <vector>

class LongWork;
class Table;

// Whether the block's first row is a header that stays where it is: found from the rows (a row of
// texts above a row holding a number), or as the user said.
enum class SortHeader : uint8_t { Detect, Present, Absent };

// One key of a sort: a table column and its direction.
struct SortKey {
    int32_t column = 1;
    bool ascending = true;
    bool operator==(const SortKey&) const = default;
};

struct SortPlan {
    // The rows to permute; firstCol = lastCol = 0 when whole rows move.
    CellRange range;
    // Entry i names the row that goes to position range.firstRow + i; empty: nothing to sort.
    std::vector<int32_t> order;
};

// expand: the user chose to sort whole rows although only one column (or block) was selected.
// With a work given, the plan moves its progress bar; a stop leaves the plan empty.
SortPlan planSort(const Table& model, const Selection& selection, bool ascending, bool expand,
                  LongWork* work = nullptr, SortHeader header = SortHeader::Detect);
// The same by several keys, the first deciding first; every key column lies in the block that moves
// (any column when whole rows move), else there is nothing to sort.
SortPlan planSort(const Table& model, const Selection& selection, const std::vector<SortKey>& keys, bool expand,
                  LongWork* work = nullptr, SortHeader header = SortHeader::Detect);

// What the rows say about a header when the user says nothing: the first row that is not empty
// holds texts in every column looked at, and the row after it a number.
bool sortFindsHeader(const Table& model, const Selection& selection, bool expand);

// The order of rows first…last by the key column: ascending, numbers from the smallest, then texts,
// then empty cells; descending, texts from the largest, then numbers from the largest, then empty
// cells. Rows with equal keys keep their order in both directions. With a work given, its phases
// take the bar from 0 to 99; after a stop the order means nothing.
std::vector<int32_t> sortedRows(const Table& model, int32_t keyCol, int32_t firstRow, int32_t lastRow,
                                bool ascending, LongWork* work = nullptr);
// The order of rows first…last by several keys: by the first key, rows it finds equal by the next,
// and so on, each key by the rules above; rows equal in every key keep their order.
std::vector<int32_t> sortedRows(const Table& model, const std::vector<SortKey>& keys, int32_t firstRow,
                                int32_t lastRow, LongWork* work = nullptr);
