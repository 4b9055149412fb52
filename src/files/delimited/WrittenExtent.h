#pragma once
// How much of the table a save as delimited text writes: the rows and columns up to the last cell
// that holds something, and every row and column that came from the file the table was read from
// (its short rows, trailing empty fields and blank lines are the file's). The empty rows and
// columns a new table starts with, or that were added after the last one in use, are no part of
// the file.
#include <cstdint>

class Table;

struct WrittenExtent {
    int32_t lastRow = 0;     // rows 1 … lastRow are written; 0: none
    int32_t lastColumn = 0;  // a line made from the table's cells holds columns 1 … lastColumn
};

WrittenExtent writtenExtent(const Table& model);
