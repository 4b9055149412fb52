// Reading a workbook's sheet row by row for a RowSource reader.
#include "files/workbook/WorkbookRowSource.h"

#include "model/Table.h"

// Takes a sheet's rows from WorkbookRows one at a time into mFields, which nextRow replaces and
// storeRow writes to the table.
bool WorkbookRowSource::open(const std::u16string& path) {
    mFields.clear();
    return mRows.open(path);
}

void WorkbookRowSource::readFirstRow(std::vector<std::u16string>& fields) {
    nextRow();
    fields = mFields;
}

size_t WorkbookRowSource::nextRow() {
    mRows.next(mFields);
    return mFields.size();
}

void WorkbookRowSource::storeRow(Table& model, int32_t row, std::u16string& text) {
    for (size_t i = 0; i < mFields.size(); ++i) {
        text = mFields[i];
        // Field 0 goes to table column 1, as column 0 carries sizes.
        model.setValueText(row, static_cast<int32_t>(i + 1), std::u16string_view(text));
    }
}
