#pragma once
// Opening a workbook's first sheet into the table and saving the table as a workbook.
#include "files/FileFailure.h"

#include <memory>
#include <string>

class Table;

namespace workbook {
class Book;
}

// One use of a book: created for one import or one export and released right after it. The book
// is .xlsx or .xls by the path's last four characters; for an import it is loaded from the path,
// and a file that cannot be loaded leaves no book.
class WorkbookAccess {
public:
    WorkbookAccess(Table& model, std::u16string path, bool forImport);
    WorkbookAccess(const WorkbookAccess&) = delete;
    WorkbookAccess& operator=(const WorkbookAccess&) = delete;
    ~WorkbookAccess();

    workbook::Book* book() { return mBook.get(); }
    Table& model() { return mModel; }
    const std::u16string& path() const { return mPath; }

private:
    Table& mModel;
    std::u16string mPath;
    std::unique_ptr<workbook::Book> mBook;
};

// Replaces the table with the first sheet: sheet cell (r, c) becomes table cell (r + 1, c + 1), row
// heights (× 1.5) and column widths (× 8) go into the system column and row. False, with the table
// untouched, when there is no book or no sheet, or when the table for the sheet's used range would
// not fit in memory (usedRangeFitsTable, which gives the reason). A read the user stops (see
// WorkStop) fails and leaves the table empty.
bool importWorkbook(WorkbookAccess& access, FileFailure* reason = nullptr);

// Writes the table into the first sheet of a fresh book (sizes ÷ 1.5 and × 0.125) and saves it. An
// integer beyond ±2^53, which a cell's double would round, is written as the text of its digits. A
// table with data beyond the kind's sheet (65,536 × 256 cells for .xls, 1,048,576 × 16,384 for
// .xlsx) or a text longer than its cells hold is refused with the reason, and nothing is written:
// no data is ever dropped. An existing file is replaced only when the whole book was written, and
// never by a save the user stopped.
bool exportWorkbook(WorkbookAccess& access, FileFailure* reason = nullptr);
