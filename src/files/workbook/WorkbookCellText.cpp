// A workbook cell's table text: dates, times, percentages and numbers shaped by its number format.
#include "files/workbook/WorkbookCellText.h"

#include "files/workbook/WorkbookBook.h"

#include <cmath>
#include <cstdio>

namespace {

using workbook::CellType;
using workbook::DateParts;

// Widens each byte to one UTF-16 unit, which is right only for ASCII; the callers pass just
// snprintf output.
void appendAscii(const char* text, std::u16string& out) {
    while (*text) out.push_back(static_cast<char16_t>(*text++));
}

// Parts are not zero-padded: 5 March 2024 gives "2024-3-5".
void appendDate(const DateParts& d, std::u16string& out) {
    char text[48];
    std::snprintf(text, sizeof text, "%d-%d-%d", d.year, d.month, d.day);
    appendAscii(text, out);
}

void appendTime(const DateParts& d, std::u16string& out) {
    char text[48];
    std::snprintf(text, sizeof text, "%d:%d:%d", d.hour, d.minute, d.second);
    appendAscii(text, out);
}

// The integer part of a percentage, "12%" for 0.125.
void appendWholePercent(double value, std::u16string& out) {
    // Cuts toward zero instead of rounding, so 0.129 gives "12%" and -0.129 gives "-12%".
    const double percent = std::trunc(value * 100);
    // A finite double printed with %.0f can run to 309 digits, plus sign, percent sign and
    // terminator.
    char text[400];
    // The cast is defined only within long long's range, whose limit is about 9.22e18. Larger
    // values, infinities and NaN (for which the comparison is false) take the %.0f branch. Going
    // through an integer also drops the sign of a negative zero: -0.001 gives "0%", not "-0%".
    if (std::fabs(percent) < 9.2e18) std::snprintf(text, sizeof text, "%lld%%", static_cast<long long>(percent));
    else std::snprintf(text, sizeof text, "%.0f%%", percent);
    appendAscii(text, out);
}

enum class NumberShape { Plain, WholePercent, Percent, Date, Time, DateTime };

// Expects the id from Format::numFormat(), where custom codes are already reduced to a few
// classes; the catch-all 164 lands in Plain.
NumberShape shapeOf(uint16_t numFormat) {
    switch (numFormat) {
        case 9: return NumberShape::WholePercent;
        case 10: return NumberShape::Percent;
        case 14: case 15: case 16: case 17: case workbook::kCustomDateFormat: return NumberShape::Date;
        case 18: case 19: case 20: case 21: case 45: case 46: case 47: case workbook::kCustomTimeFormat:
            return NumberShape::Time;
        case workbook::kDateTimeFormat: return NumberShape::DateTime;
        default: return NumberShape::Plain;
    }
}

}  // namespace

// Number cells are tried first as formatted text built in `buffer`. Whatever produces no text
// there falls through to the string check and then to the switch on the type.
SheetCellText cellText(const workbook::Sheet& sheet, int32_t row, int32_t col, std::u16string& buffer) {
    SheetCellText result;
    const CellType type = sheet.cellType(row, col);
    if (type == CellType::Number) {
        const workbook::Format* format = sheet.cellFormat(row, col);
        const NumberShape shape = format ? shapeOf(format->numFormat()) : NumberShape::Plain;
        const double value = sheet.readNum(row, col);
        DateParts parts;
        buffer.clear();
        switch (shape) {
            case NumberShape::WholePercent:
                appendWholePercent(value, buffer);
                result.store = CellStore::Text;
                break;
            case NumberShape::Percent: {
                char text[400];
                // Rounds to two decimals, unlike the whole percentage: 0.126789 gives "12.68%"
                // here and "12%" there.
                std::snprintf(text, sizeof text, "%.2f%%", value * 100);
                appendAscii(text, buffer);
                result.store = CellStore::ValueText;
                break;
            }
            case NumberShape::Date:
            case NumberShape::Time:
            case NumberShape::DateTime:
                // Leaving before `store` is set makes the check after the switch fail, so the
                // plain Number case below handles the value.
                if (!sheet.book().dateUnpack(value, parts)) break;  // no date: shown as the number
                // DateTime passes all three tests, giving for example "2024-3-5 14:7:9".
                if (shape != NumberShape::Time) appendDate(parts, buffer);
                if (shape == NumberShape::DateTime) buffer.push_back(u' ');
                if (shape != NumberShape::Date) appendTime(parts, buffer);
                result.store = CellStore::Text;
                break;
            case NumberShape::Plain: break;
        }
        if (result.store != CellStore::Nothing) {
            result.text = buffer;
            return result;
        }
    }
    if (auto text = sheet.readStr(row, col)) {
        result.store = CellStore::ValueText;
        result.text = *text;
        return result;
    }
    switch (type) {
        case CellType::Number:
            result.store = CellStore::Number;
            result.number = sheet.readNum(row, col);
            break;
        case CellType::Boolean:
            result.store = CellStore::ValueText;
            result.text = sheet.readBool(row, col) ? u"true" : u"false";
            break;
        case CellType::Error:
            result.store = CellStore::Text;
            result.text = workbook::errorText(sheet.readError(row, col));
            break;
        // Empty and blank cells keep the result as it was constructed.
        default: break;
    }
    return result;
}
