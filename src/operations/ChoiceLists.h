#pragma once
// What the check-box lists of the filter pop-up and the delete-duplicates dialog show, and what
// their ticks mean, so that the windows only show the items and hand the choice back.
#include "commands/Selection.h"
#include "operations/FilterValues.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Table;

// The text of the select-all item of both lists.
std::u16string selectAllText();

// The label of the empty value in the filter's list.
std::u16string emptyValueText();
// A filter value item: its value's text in the filter column (the empty value's label for an empty
// one), or the select-all text.
std::u16string valueItemText(const Table& model, int32_t column, const ValueItem& item);

// The key-column list of delete duplicates: select all, then one item per column from 1 to the
// last column holding anything (the item's row is the column). A column is ticked when the whole
// table is selected or it lies in the selected columns or block; none for whole rows. Select all
// is ticked when every column is.
std::vector<ValueItem> keyColumnItems(const Table& model, const Selection& selection);
// A key-column item: the column's letters (A, B, …, Z, AA, …) followed by its header's text in
// brackets when there is one, or the select-all text.
std::u16string keyColumnText(const ValueItem& item, std::u16string_view header = {});
// The row whose texts name the columns when the selection has a header: its first row (0 when the
// selection holds no row of the table).
int32_t keyColumnHeaderRow(const Table& model, const Selection& selection);
// The ticked columns of that list, in column order.
std::vector<int32_t> tickedColumns(const std::vector<ValueItem>& items);
