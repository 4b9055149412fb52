#pragma once
// A delimited text file's records as the rows of a RowSource.
#include "files/RowSource.h"
#include "files/delimited/RecordSource.h"

#include <cstdio>

class DelimitedRowSource final : public RowSource {
public:
    // timingOutput: where counting writes its "Spend: <ms>" line (null: nowhere).
    explicit DelimitedRowSource(FILE* timingOutput) : mTimingOutput(timingOutput) {}

    // False when the file cannot be opened. The separator may change with the first record.
    bool open(const std::u16string& path, char16_t separator) { return mSource.open(path, separator); }

    void readFirstRow(std::vector<std::u16string>& fields) override { mSource.readFirstRecord(fields); }
    // Also settles a file without a byte order mark as UTF-8 or ANSI.
    int64_t countRows() override;
    bool hasMoreRows() override { return mSource.hasMoreRecords(); }
    size_t nextRow() override { return mSource.nextRawRecord(); }
    size_t fieldCount() const override { return mSource.fieldCount(); }
    void fieldText(size_t i, std::u16string& out) const override { mSource.fieldText(i, out); }
    // Numbers as numbers, as a delimited file is read.
    void storeRow(Table& model, int32_t row, std::u16string& text) override;

private:
    RecordSource mSource;
    FILE* mTimingOutput;
};
