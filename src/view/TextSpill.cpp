// Which texts of a row run on into the empty cells to their right, and how far.
#include "view/TextSpill.h"

#include "model/Table.h"

bool maySpill(const Table& model, int32_t row, int32_t col) {
    const CellRecord& cell = model.cellAt(row, col);
    return cell.kind() == CellKind::Text && cell.holdsText();
}

int32_t spillEnd(const Table& model, int32_t row, int32_t col, int32_t room, const LineSize& columnWidth) {
    int64_t covered = columnWidth(col);
    int32_t last = col;
    for (int32_t c = col + 1; c < model.colCount() && covered < room; ++c) {
        const int32_t width = columnWidth(c);
        if (width <= 0) continue;  // takes no room on screen
        if (!model.isCellEmpty(row, c)) break;
        last = c;
        covered += width;
    }
    return last;
}

std::vector<TextSpill> rowSpills(const Table& model, int32_t row, int32_t firstCol, int32_t lastCol,
                                 const LineSize& columnWidth, const LineSize& textRoom) {
    std::vector<TextSpill> spills;
    // Only a text whose right neighbour on screen is empty can run on.
    auto neighbourEmpty = [&](int32_t col) {
        for (int32_t c = col + 1; c < model.colCount(); ++c)
            if (columnWidth(c) > 0) return model.isCellEmpty(row, c);
        return false;
    };
    auto consider = [&](int32_t col) {
        if (columnWidth(col) <= 0 || !maySpill(model, row, col) || !neighbourEmpty(col)) return;
        const int32_t end = spillEnd(model, row, col, textRoom(col), columnWidth);
        if (end > col) spills.push_back({col, end});
    };
    // A text from the left reaches the first column shown only over empty (or hidden) cells.
    auto passable = [&](int32_t col) { return columnWidth(col) <= 0 || model.isCellEmpty(row, col); };
    if (passable(firstCol)) {
        int32_t c = firstCol - 1;
        while (c >= 1 && passable(c)) --c;
        if (c >= 1) {
            consider(c);
            if (!spills.empty() && spills.back().lastCol < firstCol) spills.pop_back();
        }
    }
    for (int32_t col = firstCol; col <= lastCol; ++col) consider(col);
    return spills;
}
