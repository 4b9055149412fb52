// The text and number comparisons of each filter condition, and the value list they leave.
#include "operations/FilterCondition.h"

#include "model/Table.h"
#include "model/NumberText.h"
#include "operations/CaseMatching.h"

namespace {

// The value of a text that classifyNumber calls a number; false for any other text.
bool numberOf(std::u16string_view text, double& value) {
    if (classifyNumber(text) == NumberClass::Text) return false;
    value = decimalValue(std::string(text.begin(), text.end()));
    return true;
}

bool beginsWith(std::u16string_view text, std::u16string_view part) { return occursAt(text, 0, part, false); }

bool endsWith(std::u16string_view text, std::u16string_view part) {
    return part.size() <= text.size() && occursAt(text, text.size() - part.size(), part, false);
}

bool compareNumbers(FilterCondition condition, std::u16string_view itemText, std::u16string_view entered) {
    double v, x;
    if (!numberOf(entered, x) || !numberOf(itemText, v)) return false;
    switch (condition) {
        case FilterCondition::Greater: return v > x;
        case FilterCondition::GreaterOrEqual: return v >= x;
        case FilterCondition::Less: return v < x;
        default: return v <= x;
    }
}

}  // namespace

bool meetsCondition(FilterCondition condition, std::u16string_view itemText, std::u16string_view entered) {
    switch (condition) {
        case FilterCondition::Equals: return textsEqual(itemText, entered, false);
        case FilterCondition::NotEqual: return !textsEqual(itemText, entered, false);
        case FilterCondition::Greater:
        case FilterCondition::GreaterOrEqual:
        case FilterCondition::Less:
        case FilterCondition::LessOrEqual: return compareNumbers(condition, itemText, entered);
        case FilterCondition::Contains: return findText(itemText, entered, false) != std::u16string_view::npos;
        case FilterCondition::NotContains: return findText(itemText, entered, false) == std::u16string_view::npos;
        case FilterCondition::BeginsWith: return beginsWith(itemText, entered);
        case FilterCondition::NotBeginsWith: return !beginsWith(itemText, entered);
        case FilterCondition::EndsWith: return endsWith(itemText, entered);
        case FilterCondition::NotEndsWith: return !endsWith(itemText, entered);
    }
    return false;
}

void applyCondition(const Table& model, int32_t column, const std::vector<ValueItem>& collected, int condition,
                    std::u16string_view text, std::vector<ValueItem>& shown) {
    if (condition < 0 || condition >= kFilterConditionCount || collected.empty()) return;
    if (text.empty()) {
        shown = collected;
        return;
    }
    // Select all counts what the list holds after the condition: the rows of the values shown, and
    // how many values they are.
    ValueItem selectAll = collected.front();
    selectAll.checked = true;
    selectAll.count = 0;
    shown.clear();
    shown.push_back(selectAll);
    for (size_t i = 1; i < collected.size(); ++i) {
        if (!meetsCondition(FilterCondition(condition), model.getText(collected[i].row, column), text)) continue;
        shown.push_back(collected[i]);
        shown.back().checked = true;
        shown.front().count += collected[i].count;
    }
    shown.front().ratio = double(shown.size() - 1);
}
