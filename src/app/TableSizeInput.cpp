// Reading the typed row and column counts and refusing those the table cannot have.
#include "app/TableSizeInput.h"

#include "view/GridLayout.h"
#include "texts/UiText.h"

TableSizeInput checkTableSize(std::u16string_view rowsText, std::u16string_view colsText) {
    TableSizeInput input;
    input.rows = parseLeadingInteger(rowsText).value_or(0);
    input.cols = parseLeadingInteger(colsText).value_or(0);
    if (input.rows <= 1)
        input.refusal = uiText(u"系统行占一行，所以表格行数必须大于等于2行！");
    else if (input.cols < 2)
        input.refusal = uiText(u"系统列占一列，所以表格列数必须大于等于2列！");
    else if (input.cols > 32768)
        input.refusal = uiText(u"表格列数必须小于32768列！");
    else if (input.rows > INT32_MAX)  // rows are indexed with 32-bit numbers
        input.refusal = uiText(u"表格行数必须小于2147483648行！");
    return input;
}
