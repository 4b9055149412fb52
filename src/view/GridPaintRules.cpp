// Whether a column or row header lies in the selection, and as a whole line or part of a block; how
// a cell's text is shown.
#include "view/GridPaintRules.h"

#include <algorithm>

namespace {
constexpr char16_t kNulSymbol = u'\u2400';  // SYMBOL FOR NULL
}  // namespace

int columnHeaderState(const Selection& s, int32_t col) {
    const bool inColumns = s.firstCol == 0 || (s.firstCol <= col && col <= s.lastCol);
    if (!inColumns) return 0;
    return s.firstRow == 0 ? 1 : 2;
}

int rowHeaderState(const Selection& s, int32_t row) {
    const bool inRows = s.firstRow == 0 || (s.firstRow <= row && row <= s.lastRow);
    if (!inRows) return 0;
    return s.firstCol == 0 ? 1 : 2;
}

std::u16string shownCellText(std::u16string text) {
    std::replace(text.begin(), text.end(), u'\0', kNulSymbol);
    return text;
}
