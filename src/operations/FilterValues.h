#pragma once
// The value list of a filter column: one item per distinct value, with its count and share, and
// a select-all item in front. The filter pop-up shows these items in its check-box list and hands
// the user's choice back to applyFilterChoice.
#include <cstdint>
#include <vector>

class Table;

struct ValueItem {
    bool checked = true;
    int32_t row = 0;     // the first row holding the value (its text is that cell's); 0: select all
    uint64_t count = 0;  // rows with the value; for select all, the rows considered
    double ratio = 0;    // count ÷ rows considered; for select all, the number of distinct values
};

// Items for the filter column (headerRow, column): select all, then the numbers from the smallest
// up, then the texts in code-unit order (the empty text first). Rows hidden only by other filters
// or by the hide command are left out; a value is unchecked when this column's filter hides it.
// The progress bar moves on a big column; when the user stops it the list is empty (a list that was
// collected always holds select all).
std::vector<ValueItem> collectValues(const Table& model, int32_t headerRow, int32_t column);
