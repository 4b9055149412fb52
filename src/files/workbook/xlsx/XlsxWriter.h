#pragma once
// Writing a book as an .xlsx file: the package parts, the workbook, one worksheet per sheet, the
// shared strings and the styles with the cell formats' number formats.
namespace workbook {

class Book;
class ByteSink;

bool writeXlsx(const Book& book, ByteSink& sink);

}  // namespace workbook
