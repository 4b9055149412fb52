// The texts of value and key-column items, the key-column list of a selection and the ticked columns.
#include "operations/ChoiceLists.h"

#include "model/ColumnLetters.h"
#include "model/Table.h"
#include "texts/UiText.h"

#include <algorithm>

std::u16string selectAllText() { return uiText(u"全选"); }

std::u16string emptyValueText() { return uiText(u"(空白)"); }

std::u16string valueItemText(const Table& model, int32_t column, const ValueItem& item) {
    // Row 0 marks the select-all item, so it must be caught before the row is used to read a cell.
    if (item.row == 0) return selectAllText();
    std::u16string text = model.getText(item.row, column);
    return text.empty() ? emptyValueText() : text;
}

std::vector<ValueItem> keyColumnItems(const Table& model, const Selection& s) {
    int32_t used = 0;  // the last column holding a record that is not all-zero
    for (int32_t r = 1; r < model.rowCount(); ++r)
        for (int32_t c = model.colCount() - 1; c > used; --c)
            if (!model.cellAt(r, c).isAllZero()) {
                used = c;
                break;
            }
    std::vector<ValueItem> items;
    items.push_back(ValueItem{false, 0, 0, 0});
    // A table without content gives a list of just the select-all item, unticked.
    bool allTicked = used > 0;
    for (int32_t c = 1; c <= used; ++c) {
        // A block over columns 2 to 4 ticks those three, as far as they are used; selected columns
        // past the last used one get no item.
        const bool ticked = s.isWholeTable() || (!s.isWholeRows() && c >= s.firstCol && c <= s.lastCol);
        items.push_back(ValueItem{ticked, c, 0, 0});
        allTicked = allTicked && ticked;
    }
    // Select all was added first to lead the list, so its tick is filled in once the columns are
    // known.
    items.front().checked = allTicked;
    return items;
}

std::u16string keyColumnText(const ValueItem& item, std::u16string_view header) {
    if (item.row == 0) return selectAllText();
    // The item's row holds a column number here, so 28 reads as AB.
    std::u16string text = columnLetters(item.row);
    if (!header.empty()) text += uiText(u"（") + std::u16string(header) + uiText(u"）");
    return text;
}

int32_t keyColumnHeaderRow(const Table& model, const Selection& selection) {
    const CellRange range = effectiveRange(selection, model);
    return range.firstRow <= range.lastRow ? range.firstRow : 0;
}

std::vector<int32_t> tickedColumns(const std::vector<ValueItem>& items) {
    std::vector<int32_t> columns;
    for (const ValueItem& item : items)
        if (item.row != 0 && item.checked) columns.push_back(item.row);
    // The result is ascending even if the list was handed back in another order.
    std::sort(columns.begin(), columns.end());
    return columns;
}
