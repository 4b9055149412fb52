#pragma once
// Reading the first sheet of an .xls file (BIFF8 in a compound file) into a book: the date system,
// the cell formats with their number formats, the shared strings, and the sheet's cells (numbers,
// RK and MULRK, strings, booleans and errors, formulas by their cached values, blanks), row
// heights and column widths.
#include <string_view>

namespace workbook {

class Book;

// False when the bytes are not a sound BIFF8 workbook (older formats and encrypted files included).
bool readXls(Book& book, std::string_view bytes);

}  // namespace workbook
