#pragma once
// A block of cells given by its first and last row and column.
#include <cstdint>

// An inclusive block of cells.
struct CellRange {
    int32_t firstRow = 0;
    int32_t firstCol = 0;
    int32_t lastRow = 0;
    int32_t lastCol = 0;

    bool operator==(const CellRange&) const = default;
};
