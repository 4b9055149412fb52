#pragma once
// What one workbook cell becomes in the table: its text, and which of the model's setters stores
// it (plain text, text with number detection, or a number).
#include <cstdint>
#include <string>
#include <string_view>

namespace workbook {
class Sheet;
}

enum class CellStore {
    Nothing,    // empty and blank cells
    Text,       // setText: percentages, dates, times, errors
    ValueText,  // setValueText: strings, two-decimal percentages, booleans
    Number,     // a Real record: plain numbers
};

struct SheetCellText {
    CellStore store = CellStore::Nothing;
    std::u16string_view text;  // for Text and ValueText; valid until `buffer` changes
    double number = 0;         // for Number
};

// A number cell with a format shows by the format's number format: 9 "12%", 10 "12.50%", dates
// (14–17, 176) "2024-3-1", times (18–21, 45–47, 177) "9:5:7", 22 both. Otherwise a string gives its
// text, a number itself, a boolean "true" or "false", an error its name.
SheetCellText cellText(const workbook::Sheet& sheet, int32_t row, int32_t col, std::u16string& buffer);
