#pragma once
// The rows of a workbook's first sheet as records of field texts, for reading a workbook the way a
// delimited file is read (appending it to a table).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace workbook {
class Book;
}

class WorkbookRows {
public:
    WorkbookRows();
    ~WorkbookRows();
    // Loads the book the way an import does; false when it cannot be loaded, has no sheet, or the
    // table for its used range would not fit in memory (usedRangeFitsTable).
    bool open(const std::u16string& path);
    // The number of records: the sheet's last row (one past the last used one).
    int64_t count() const;
    bool atEnd() const { return mRow >= count(); }
    void rewind() { mRow = 0; }
    // The sheet row at the current position, from the first used column to the last, one field
    // per column (numbers printed with "%f"), and the position moves on. No fields at the end.
    void next(std::vector<std::u16string>& fields);

private:
    std::unique_ptr<workbook::Book> mBook;
    int64_t mRow = 0;
    std::u16string mBuffer;
};
