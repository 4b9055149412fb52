#pragma once
// How far a cell's text reaches when the grid draws it. As in spreadsheets, a text wider than its
// cell runs on over the empty cells to its right and stops at the first filled one; numbers (drawn
// flush right) and script sources always stay inside their cell.
#include <cstdint>
#include <functional>
#include <vector>

class Table;

// A text drawn over more than its own cell: from column `col` to column `lastCol`.
struct TextSpill {
    int32_t col = 0;
    int32_t lastCol = 0;
    bool operator==(const TextSpill&) const = default;
};

// The size of a column (0 for a hidden one) and the room a cell's text needs, in the same unit.
using LineSize = std::function<int32_t(int32_t col)>;

// Whether the cell holds a text that may run on into its neighbours.
bool maySpill(const Table& model, int32_t row, int32_t col);

// The last column that a text needing `room` drawn from column `col` covers: the columns right of
// it are taken while they are empty until their widths hold the text. Hidden columns take no room
// and neither hold nor stop it. `col` itself when the text fits or its neighbour is filled.
int32_t spillEnd(const Table& model, int32_t row, int32_t col, int32_t room, const LineSize& columnWidth);

// The spilling texts of one row where it shows columns firstCol … lastCol, left to right: first the
// text of a cell left of firstCol when it runs into them, then those of the columns shown.
// textRoom is asked only for the cells whose text might spill.
std::vector<TextSpill> rowSpills(const Table& model, int32_t row, int32_t firstCol, int32_t lastCol,
                                 const LineSize& columnWidth, const LineSize& textRoom);
