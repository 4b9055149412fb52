#pragma once
// Comparing two tables cell by cell: which cells changed, which rows only one of them holds, and
// which keys repeat so that their rows cannot be paired. Neither table changes.
//
// Rows pair up by the cells of the key columns when there are any, else by their row number. Two
// cells are equal when both are empty, both numbers of the same value (an integer 1 equals a real
// 1.0), or both texts of the same kind with the same characters. A number never equals a text: the
// cell changed what it holds even when it reads the same. Hidden rows and columns are data like any
// other and compare as such. Columns that only the wider table has compare against empty cells.
#include <cstdint>
#include <vector>

class LongWork;
class Table;

struct CellDifference {
    int32_t rowA = 0, rowB = 0;  // the paired rows (the same number when rows pair by number)
    int32_t col = 0;
};

// A row whose key cells repeat in its own table or in the other one: it pairs with no row.
struct DuplicateKeyRow {
    bool inB = false;
    int32_t row = 0;
};

struct ComparisonSummary {
    int64_t rowsChanged = 0;  // paired rows with at least one changed cell
    int64_t rowsAdded = 0;    // rows only in B
    int64_t rowsRemoved = 0;  // rows only in A
    int64_t cellsChanged = 0;
    int64_t duplicateKeyRows = 0;
    bool operator==(const ComparisonSummary&) const = default;
};

struct TableComparison {
    std::vector<CellDifference> cells;  // in the order of A's rows, then of columns
    std::vector<int32_t> onlyInA;       // ascending
    std::vector<int32_t> onlyInB;       // ascending
    // For each row of onlyInB, the row of A it would come below (0: above the first): the partner of
    // the nearest row above it in B that was paired.
    std::vector<int32_t> onlyInBBelow;
    std::vector<DuplicateKeyRow> duplicateKeys;  // A's rows, then B's, each ascending
    bool stopped = false;               // the user stopped the work: the rest means nothing
    ComparisonSummary summary() const;
    bool equal() const { return cells.empty() && onlyInA.empty() && onlyInB.empty() && duplicateKeys.empty(); }
};

// Whether cell (rowA, col) of a equals cell (rowB, col) of b by the rule above.
bool cellsEqual(const Table& a, int32_t rowA, const Table& b, int32_t rowB, int32_t col);

// keyColumns are column numbers (1 for the first data column); none pairs rows by number. With a
// work given, the comparison reports progress through it and stops when asked.
TableComparison compareTables(const Table& a, const Table& b, const std::vector<int32_t>& keyColumns,
                              LongWork* work = nullptr);
