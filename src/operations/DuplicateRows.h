#pragma once
// Which rows of a block repeat the key of an earlier row: the rows delete duplicates removes.
#include "model/CellRange.h"

#include <cstdint>
#include <vector>

class LongWork;
class Table;

struct DuplicateRows {
    int32_t firstRow = 1;  // the first row compared (below the header row when there is one)
    int32_t lastRow = 0;
    std::vector<int32_t> rows;  // the duplicates, ascending
    int64_t kept = 0;           // rows compared that stay
};

// A row's key is the text of each key column in turn, each followed by a comma, in lower case
// (ASCII letters) unless case matters; the first row of each key stays. Without key columns every
// key is empty, so every row after the first is a duplicate.
// With a work given, the rows compared take its bar up to kDuplicateRowsProgress; after a stop the
// rows found mean nothing.
inline constexpr int64_t kDuplicateRowsProgress = 70;
DuplicateRows findDuplicateRows(const Table& model, const CellRange& range, bool header, bool matchCase,
                                const std::vector<int32_t>& keyColumns, LongWork* work = nullptr);
