#pragma once
// The check-box list's records and the value items of the operations, one for the other: the
// lists show ValueItems as ListItem2s and hand the user's ticks back as ValueItems.
#include "operations/FilterValues.h"
#include "view/List2Model.h"

#include <vector>

std::vector<ListItem2> toListItems(const std::vector<ValueItem>& values);
std::vector<ValueItem> toValueItems(const std::vector<ListItem2>& items);
ValueItem toValueItem(const ListItem2& item);
