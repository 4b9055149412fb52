#pragma once
// The condition of the filter pop-up: narrows the value list to the values that meet it.
#include "model/CellRecord.h"
#include "operations/FilterValues.h"

#include <cstddef>
#include <cstdint>
#include <string>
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

// One condition with its entered text, prepared once for testing many item texts: the text in lower
// case, and its value when it is a number. meets() gives what meetsCondition gives.
class ConditionTest {
public:
    ConditionTest(FilterCondition condition, std::u16string_view entered);
    bool meets(std::u16string_view itemText) const;

private:
    bool contains(std::u16string_view itemText) const;
    bool occursAt(std::u16string_view itemText, size_t at) const;

    FilterCondition mCondition;
    std::u16string mLower;
    bool mIsNumber = false;
    double mNumber = 0;
};

// Whether every text that meets (condition, next) also meets (condition, previous), so that a search
// for next need only look at the texts previous left: a longer text for contains, begins and ends
// with, a shorter one for their negations (each compared ignoring ASCII case).
bool conditionNarrows(FilterCondition condition, std::u16string_view previous, std::u16string_view next);

// The text getText gives for a cell holding this record, without a new allocation for a text of
// the pool: a view of the pool's text, or of buffer when the text has to be made (a number).
std::u16string_view recordText(const Table& model, const CellRecord& cell, std::u16string& buffer);

// The list the pop-up shows after the condition or its text changed. condition is the index in the
// condition list (-1: none chosen, then the shown list stays). An empty text brings back every
// collected item as collected; otherwise select all and the items whose text meets the condition,
// all checked, select all counting the rows and the values that are left.
void applyCondition(const Table& model, int32_t column, const std::vector<ValueItem>& collected, int condition,
                    std::u16string_view text, std::vector<ValueItem>& shown);
