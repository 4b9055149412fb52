#pragma once
// Reading the first sheet of an .xlsx file into a book: the workbook's date system, the cell
// formats with their number formats, the shared strings, and the sheet's cells, row heights and
// column widths. Parts are parsed as they inflate, never held whole.
#include <string_view>

namespace workbook {

class Book;

// False when the bytes are not a sound .xlsx file (the book is then left for the caller to reset).
bool readXlsx(Book& book, std::string_view bytes);

}  // namespace workbook
