#pragma once
// The rows of a workbook's first sheet as the rows of a RowSource.
#include "files/RowSource.h"
#include "files/workbook/WorkbookSource.h"

class WorkbookRowSource final : public RowSource {
public:
    // Loads the book (.xlsx by the path's last four characters, .xls otherwise) as WorkbookRows
    // does; false when it cannot be loaded. One row per sheet row, one field per column of the
    // sheet's used range.
    bool open(const std::u16string& path);

    void readFirstRow(std::vector<std::u16string>& fields) override;
    // The sheet's last row; the reading goes on where it stood.
    // Counting goes back to the first row, as a delimited file's count does: the reader takes the
    // rows from the first on after it.
    int64_t countRows() override {
        mRows.rewind();
        return mRows.count();
    }
    bool hasMoreRows() override { return !mRows.atEnd(); }
    size_t nextRow() override;
    size_t fieldCount() const override { return mFields.size(); }
    void fieldText(size_t i, std::u16string& out) const override { out.assign(mFields[i]); }
    // Each field as the text it reads as, numbers included.
    void storeRow(Table& model, int32_t row, std::u16string& text) override;

private:
    WorkbookRows mRows;
    std::vector<std::u16string> mFields;  // the row last read
};
