#pragma once
// The rows of a table file one after another as field texts, whatever kind of file holds them:
// what appending a file to a table reads.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Table;

class RowSource {
public:
    virtual ~RowSource() = default;

    // Reads the first row as field texts; a delimited file's separator is settled by it.
    virtual void readFirstRow(std::vector<std::u16string>& fields) = 0;
    // The number of rows. A delimited file is counted by a pass over all of it and read again from
    // its first record after it; a workbook's sheet knows its count and reading goes on where it
    // stood.
    virtual int64_t countRows() = 0;
    // True while a row remains to be read.
    virtual bool hasMoreRows() = 0;
    // Reads the next row and returns its number of fields (none at the end).
    virtual size_t nextRow() = 0;
    // The fields of the row last read.
    virtual size_t fieldCount() const = 0;
    virtual void fieldText(size_t i, std::u16string& out) const = 0;
    // Stores the fields of the row last read in the table's row, field i in column i + 1.
    virtual void storeRow(Table& model, int32_t row, std::u16string& text) = 0;
};
