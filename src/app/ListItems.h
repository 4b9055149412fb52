#pragma once
// The check-box list's records and the value items of the operations, one for the other: the
// lists show ValueItems as ListItem2s and hand the user's ticks back as ValueItems.
#include "operations/FilterValues.h"
#include "view/CheckListModel.h"

#include <vector>

std::vector<CheckListItem> toListItems(const std::vector<ValueItem>& values);
std::vector<ValueItem> toValueItems(const std::vector<CheckListItem>& items);
ValueItem toValueItem(const CheckListItem& item);
