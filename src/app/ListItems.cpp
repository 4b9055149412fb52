#include "app/ListItems.h"

std::vector<ListItem2> toListItems(const std::vector<ValueItem>& values) {
    std::vector<ListItem2> items;
    items.reserve(values.size());
    for (const ValueItem& v : values) items.push_back(ListItem2{uint8_t(v.checked ? 1 : 0), 0, v.row, v.count, v.ratio});
    return items;
}

ValueItem toValueItem(const ListItem2& item) { return ValueItem{item.checked == 1, item.row, item.count, item.ratio}; }

std::vector<ValueItem> toValueItems(const std::vector<ListItem2>& items) {
    std::vector<ValueItem> values;
    values.reserve(items.size());
    for (const ListItem2& item : items) values.push_back(toValueItem(item));
    return values;
}
