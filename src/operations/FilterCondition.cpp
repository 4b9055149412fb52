// The text and number comparisons of each filter condition, and the value list they leave.
#include "operations/FilterCondition.h"

#include "model/Table.h"
#include "model/NumberText.h"
#include "operations/CaseMatching.h"

#include <charconv>

namespace {

// The value of a text that classifyNumber calls a number; false for any other text.
bool numberOf(std::u16string_view text, double& value) {
    // The class check has to come first: only text already known to be a number is narrowed unit
    // by unit to char for decimalValue. On false, value is left unset, so callers must test the
    // result before reading it.
    if (classifyNumber(text) == NumberClass::Text) return false;
    value = decimalValue(std::string(text.begin(), text.end()));
    return true;
}

bool isNegation(FilterCondition condition) {
    return condition == FilterCondition::NotEqual || condition == FilterCondition::NotContains ||
           condition == FilterCondition::NotBeginsWith || condition == FilterCondition::NotEndsWith;
}

bool comparesNumbers(FilterCondition condition) {
    return condition == FilterCondition::Greater || condition == FilterCondition::GreaterOrEqual ||
           condition == FilterCondition::Less || condition == FilterCondition::LessOrEqual;
}

}  // namespace

ConditionTest::ConditionTest(FilterCondition condition, std::u16string_view entered)
    : mCondition(condition), mLower(asciiLowerText(entered)) {
    // When the entered text is no number, mIsNumber stays false and meets() rejects every item for
    // these four conditions.
    if (comparesNumbers(condition)) mIsNumber = numberOf(entered, mNumber);
}

bool ConditionTest::occursAt(std::u16string_view itemText, size_t at) const {
    // Testing at first keeps the subtraction from wrapping below zero. An offset equal to the size
    // is allowed, so an empty mLower matches even at the very end.
    if (at > itemText.size() || mLower.size() > itemText.size() - at) return false;
    for (size_t i = 0; i < mLower.size(); ++i)
        if (asciiLower(itemText[at + i]) != mLower[i]) return false;
    return true;
}

bool ConditionTest::contains(std::u16string_view itemText) const {
    if (mLower.empty()) return true;
    // Without this, the unsigned subtraction that sets last would wrap and the loop would run past
    // the text. Searching "banana" for "nan" gives last = 6 - 3 = 3, and the match is found at 2.
    if (mLower.size() > itemText.size()) return false;
    const char16_t first = mLower.front();
    for (size_t at = 0, last = itemText.size() - mLower.size(); at <= last; ++at)
        if (asciiLower(itemText[at]) == first && occursAt(itemText, at)) return true;
    return false;
}

bool ConditionTest::meets(std::u16string_view itemText) const {
    switch (mCondition) {
        case FilterCondition::Equals: return itemText.size() == mLower.size() && occursAt(itemText, 0);
        case FilterCondition::NotEqual: return !(itemText.size() == mLower.size() && occursAt(itemText, 0));
        case FilterCondition::Greater:
        case FilterCondition::GreaterOrEqual:
        case FilterCondition::Less:
        case FilterCondition::LessOrEqual: {
            double v;
            // Items that are not numbers fail all four comparisons, so Less and GreaterOrEqual are
            // not opposites: "abc" meets neither.
            if (!mIsNumber || !numberOf(itemText, v)) return false;
            switch (mCondition) {
                case FilterCondition::Greater: return v > mNumber;
                case FilterCondition::GreaterOrEqual: return v >= mNumber;
                case FilterCondition::Less: return v < mNumber;
                default: return v <= mNumber;
            }
        }
        case FilterCondition::Contains: return contains(itemText);
        case FilterCondition::NotContains: return !contains(itemText);
        case FilterCondition::BeginsWith: return occursAt(itemText, 0);
        case FilterCondition::NotBeginsWith: return !occursAt(itemText, 0);
        case FilterCondition::EndsWith:
            // The tail starts at the difference in lengths: "report.txt" against ".txt" is
            // compared from 10 - 4 = 6.
            return mLower.size() <= itemText.size() && occursAt(itemText, itemText.size() - mLower.size());
        case FilterCondition::NotEndsWith:
            return !(mLower.size() <= itemText.size() && occursAt(itemText, itemText.size() - mLower.size()));
    }
    return false;
}

bool meetsCondition(FilterCondition condition, std::u16string_view itemText, std::u16string_view entered) {
    return ConditionTest(condition, entered).meets(itemText);
}

bool conditionNarrows(FilterCondition condition, std::u16string_view previous, std::u16string_view next) {
    // A longer number text is not a stricter one: going from "1" to "12" under Less lets 5 in.
    // Only an unchanged text counts as narrowing.
    if (comparesNumbers(condition)) return previous == next;
    // The wider text of the two: the next one for a condition a longer text makes stricter.
    const std::u16string_view outer = isNegation(condition) ? previous : next;
    const std::u16string_view inner = isNegation(condition) ? next : previous;
    // The outer text must itself meet the positive form of the condition with the inner one.
    // Contains going from "ab" to "abc" narrows because "abc" contains "ab"; NotContains narrows
    // the other way, from "abc" to "ab".
    switch (condition) {
        case FilterCondition::Equals:
        case FilterCondition::NotEqual: return textsEqual(outer, inner, false);
        case FilterCondition::Contains:
        case FilterCondition::NotContains: return ConditionTest(FilterCondition::Contains, inner).meets(outer);
        case FilterCondition::BeginsWith:
        case FilterCondition::NotBeginsWith: return ConditionTest(FilterCondition::BeginsWith, inner).meets(outer);
        default: return ConditionTest(FilterCondition::EndsWith, inner).meets(outer);
    }
}

std::u16string_view recordText(const Table& model, const CellRecord& cell, std::u16string& buffer) {
    switch (cell.kind()) {
        case CellKind::Integer: {
            char digits[24];
            // to_chars writes no terminator, so the returned end pointer sets the length.
            const auto end = std::to_chars(digits, digits + sizeof digits, cell.integer()).ptr;
            buffer.assign(digits, end);
            return buffer;
        }
        case CellKind::Real: {
            const std::string text = formatReal(cell.real());
            buffer.assign(text.begin(), text.end());
            return buffer;
        }
        case CellKind::Text:
        case CellKind::ExprtkScript:
        case CellKind::CScript:
        case CellKind::PythonScript: {
            if (!cell.key()) return {};
            // Pool entries are 8-byte aligned UTF-16 code units, as the table stores them.
            const std::string_view bytes = model.bytesOf(cell.key());
            return {reinterpret_cast<const char16_t*>(bytes.data()), TextPool::textUnitsOf(bytes)};
        }
        default: return {};
    }
}

void applyCondition(const Table& model, int32_t column, const std::vector<ValueItem>& collected, int condition,
                    std::u16string_view text, std::vector<ValueItem>& shown) {
    // Leaving here keeps shown as it was. The range check makes the later cast to FilterCondition
    // valid, and the empty check protects front().
    if (condition < 0 || condition >= kFilterConditionCount || collected.empty()) return;
    // This can't be left to the test: every text contains the empty text, so NotContains would
    // drop every item.
    if (text.empty()) {
        shown = collected;
        return;
    }
    // Select all counts what the list holds after the condition: the rows of the values shown, and
    // how many values they are.
    ValueItem selectAll = collected.front();
    selectAll.checked = true;
    selectAll.count = 0;
    // collected is still read below, so it must not be the same vector as shown.
    shown.clear();
    shown.push_back(selectAll);
    const ConditionTest test(FilterCondition(condition), text);
    std::u16string buffer;
    // Item 0 is select all, which stands for no cell value. The view from recordText may point
    // into buffer, so it is used up before the next round overwrites it.
    for (size_t i = 1; i < collected.size(); ++i) {
        if (!test.meets(recordText(model, model.cellAt(collected[i].row, column), buffer))) continue;
        shown.push_back(collected[i]);
        shown.back().checked = true;
        shown.front().count += collected[i].count;
    }
    // Select all itself is not counted. If values with 5, 3 and 2 rows lose the middle one, its
    // count is 7 and its ratio 2, while the items keep their shares of the original 10 rows.
    shown.front().ratio = double(shown.size() - 1);
}
