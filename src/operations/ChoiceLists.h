#pragma once
// What the check-box lists of the filter pop-up and the delete-duplicates dialog show, and what
// their ticks mean, so that the windows only show the items and hand the choice back.
#include "commands/Selection.h"
#include "operations/FilterValues.h"

#include <cstdint>
#include <string>
#include <vector>

class Table;

// The text of the select-all item of both lists.
std::u16string selectAllText();

// A filter value item: its value's text in the filter column, or the select-all text.
std::u16string valueItemText(const Table& model, int32_t column, const ValueItem& item);

// The key-column list of delete duplicates: select all (unticked), then one item per column from 1
// to the last column holding anything (the item's row is the column). A column is ticked when the
// whole table is selected or it lies in the selected columns or block; none for whole rows.
std::vector<ValueItem> keyColumnItems(const Table& model, const Selection& selection);
// A key-column item: the column's letters (A, B, …, Z, AA, …), or the select-all text.
std::u16string keyColumnText(const ValueItem& item);
// The ticked columns of that list, in column order.
std::vector<int32_t> tickedColumns(const std::vector<ValueItem>& items);
