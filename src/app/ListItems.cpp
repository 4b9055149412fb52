// Converting between value items and check-box list items, field by field.
#include "app/ListItems.h"

// The list keeps the order of the values, so item i stands for value i. The item's second field
// starts at 0 and has no counterpart in a ValueItem.
std::vector<CheckListItem> toListItems(const std::vector<ValueItem>& values) {
    std::vector<CheckListItem> items;
    items.reserve(values.size());
    for (const ValueItem& v : values) items.push_back(CheckListItem{uint8_t(v.checked ? 1 : 0), 0, v.row, v.count, v.ratio});
    return items;
}

// Only a state of exactly 1 counts as ticked: 0, 2 or anything else gives an unchecked value.
ValueItem toValueItem(const CheckListItem& item) { return ValueItem{item.checked == 1, item.row, item.count, item.ratio}; }

std::vector<ValueItem> toValueItems(const std::vector<CheckListItem>& items) {
    std::vector<ValueItem> values;
    values.reserve(items.size());
    for (const CheckListItem& item : items) values.push_back(toValueItem(item));
    return values;
}
