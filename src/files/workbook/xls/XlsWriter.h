#pragma once
// Writing a book as an .xls file: a BIFF8 workbook stream (globals with fonts, formats, XF records,
// sheets and the shared-string table, then one substream per sheet) inside a compound file.
namespace workbook {

class Book;
class ByteSink;

bool writeXls(const Book& book, ByteSink& sink);

}  // namespace workbook
