#pragma once
// Small helpers for the command tests: selections by shape, filling a table from texts and
// reading it back, and a text measurer with fixed character widths.
#include "TestFiles.h"
#include "commands/Selection.h"
#include "commands/TextMetrics.h"
#include "model/Table.h"

#include <string>
#include <vector>

using TextGrid = std::vector<std::vector<std::string>>;

// A block of cells with its top left as the current cell.
inline Selection cellBlock(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol) {
    return Selection{firstRow, firstCol, firstRow, firstCol, lastRow, lastCol};
}
inline Selection singleCell(int32_t row, int32_t col) { return cellBlock(row, col, row, col); }
// As a click on row numbers or column letters leaves them.
inline Selection wholeRows(int32_t first, int32_t last) { return Selection{first, 0, first, 0, last, 0}; }
inline Selection wholeColumns(int32_t first, int32_t last) { return Selection{0, first, 0, first, 0, last}; }
inline Selection wholeTable() { return Selection{0, 0, 0, 0, 0, 0}; }

// Writes each text with number detection, the first one at (row, col).
inline void fillCells(Table& model, const TextGrid& rows, int32_t row = 1, int32_t col = 1) {
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            model.setValueText(row + int32_t(r), col + int32_t(c), std::u16string_view(u16(rows[r][c])));
}

inline std::string textAt(const Table& model, int32_t row, int32_t col) { return u8(model.getText(row, col)); }

inline TextGrid textsOf(const Table& model, int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol) {
    TextGrid rows;
    for (int32_t r = firstRow; r <= lastRow; ++r) {
        rows.emplace_back();
        for (int32_t c = firstCol; c <= lastCol; ++c) rows.back().push_back(textAt(model, r, c));
    }
    return rows;
}

inline CellKind kindAt(const Table& model, int32_t row, int32_t col) {
    return model.cellAt(row, col).kind();
}

// Latin characters are 7 pixels wide, others 14; a line is 15 pixels high.
struct FixedWidthMeasurer : TextMetrics {
    int charWidth(char16_t c) override { return c < 0x80 ? 7 : 14; }
    int lineHeight() override { return 15; }
};
