#include "view/GridPaintRules.h"

std::u16string columnLetters(int32_t col) {
    if (col < 1) return {};
    const int32_t k = col - 1;
    std::u16string letters = k < 26 ? std::u16string{} : columnLetters(k / 26);
    letters.push_back(static_cast<char16_t>(u'A' + k % 26));
    return letters;
}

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
