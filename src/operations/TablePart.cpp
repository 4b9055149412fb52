// Choosing the rows and columns of a part of the table and copying them into a table of their own.
#include "operations/TablePart.h"

#include "model/Table.h"

#include <numeric>

namespace {

// Both ends are included: 3 to 5 gives 3, 4, 5. A last below first gives an empty list instead of
// a negative size.
std::vector<int32_t> indicesFromTo(int32_t first, int32_t last) {
    std::vector<int32_t> indices(size_t(std::max(last - first + 1, 0)));
    std::iota(indices.begin(), indices.end(), first);
    return indices;
}

// One cell of `model` written into `out`, its text carried over into out's pool.
void copyCell(const Table& model, int32_t row, int32_t col, Table& out, int32_t toRow, int32_t toCol) {
    const CellRecord& cell = model.cellAt(row, col);
    // The record's key refers to model's pool, so the characters go along with it; cells without
    // text pass an empty view.
    out.setCellRecord(toRow, toCol, cell, cell.holdsText() ? model.bytesOf(cell.key()) : std::string_view{});
}

}  // namespace

PartLayout partLayout(const Table& model, TablePart part, const Selection& selection) {
    PartLayout layout;
    // Row 0 and column 0 are not data, so a table needs at least two of each before there is
    // anything to take.
    if (model.rowCount() < 2 || model.colCount() < 2) return layout;
    if (part == TablePart::VisibleRows) {
        for (int32_t r = 1; r < model.rowCount(); ++r)
            if (!model.isRowHidden(r)) layout.rows.push_back(r);
        layout.cols = indicesFromTo(1, model.colCount() - 1);
        return layout;
    }
    const CellRange block = effectiveRange(selection, model);
    // The block is clamped to the data rows: in a table of 10 rows, a block from 0 to 20 becomes 1
    // to 9. A block wholly outside leaves an empty list.
    layout.rows = indicesFromTo(std::max(block.firstRow, 1), std::min(block.lastRow, model.rowCount() - 1));
    layout.cols = indicesFromTo(std::max(block.firstCol, 1), std::min(block.lastCol, model.colCount() - 1));
    return layout;
}

void copyTablePart(const Table& model, const PartLayout& layout, Table& out) {
    // Set before the early return, so that an empty part also carries the format.
    out.setTextFormat(model.textFormat());
    if (layout.rows.empty() || layout.cols.empty()) {
        out.resize(0, 0);
        return;
    }
    const auto rows = int32_t(layout.rows.size()), cols = int32_t(layout.cols.size());
    out.resize(rows + 1, cols + 1);
    // Row 0 and column 0 are copied beside the data, shifted to the new positions: with rows 3 and
    // 7 chosen, their cells land in rows 1 and 2.
    for (int32_t j = 0; j < cols; ++j) copyCell(model, 0, layout.cols[size_t(j)], out, 0, j + 1);
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t row = layout.rows[size_t(i)];
        copyCell(model, row, 0, out, i + 1, 0);
        for (int32_t j = 0; j < cols; ++j) copyCell(model, row, layout.cols[size_t(j)], out, i + 1, j + 1);
    }
}
