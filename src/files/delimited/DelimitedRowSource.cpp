// Counting and storing the records of a delimited file read as rows.
#include "files/delimited/DelimitedRowSource.h"

#include "files/delimited/DelimitedReader.h"
#include "files/delimited/RecordCounting.h"

int64_t DelimitedRowSource::countRows() { return countRecords(mSource, mTimingOutput); }

void DelimitedRowSource::storeRow(Table& model, int32_t row, std::u16string& text) {
    storeRecord(model, mSource, row, text);
}
