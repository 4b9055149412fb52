#pragma once
// The condition of the filter pop-up: narrows the value list to the values that meet it.
#include "operations/FilterValues.h"

#include <cstdint>
#include <string_view>
#include <vector>

class Table;

// In the order of the pop-up's condition list.
enum class FilterCondition : int {
    Equals = 0,
    NotEqual,
    Greater,
    GreaterOrEqual,
    Less,
    LessOrEqual,
    Contains,
    NotContains,
    BeginsWith,
    NotBeginsWith,
    EndsWith,
    NotEndsWith,
};
constexpr int kFilterConditionCount = 12;

// Whether an item's text meets the condition with the entered text. Texts compare ignoring the case
// of ASCII letters; the four comparisons hold only when both texts are numbers.
bool meetsCondition(FilterCondition condition, std::u16string_view itemText, std::u16string_view entered);

// The list the pop-up shows after the condition or its text changed. condition is the index in the
// condition list (-1: none chosen, then the shown list stays). An empty text brings back every
// collected item as collected; otherwise select all and the items whose text meets the condition,
// all checked, select all counting the rows and the values that are left.
void applyCondition(const Table& model, int32_t column, const std::vector<ValueItem>& collected, int condition,
                    std::u16string_view text, std::vector<ValueItem>& shown);
