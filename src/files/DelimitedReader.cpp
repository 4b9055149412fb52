#include "files/DelimitedReader.h"

#include "files/RecordSource.h"
#include "model/CDataCore.h"
#include "model/NumberText.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
// Stores the fields of the source's current record in one row. Numbers are recognised on the raw
// units: a number is ASCII in every encoding, and anything else decodes to text anyway.
void storeRecord(CDataCore& model, RecordSource& source, int32_t row, std::u16string& text) {
    const size_t n = source.fieldCount();
    for (size_t i = 0; i < n; ++i) {
        const int32_t col = static_cast<int32_t>(i + 1);
        if (!source.isWide()) {
            std::string_view bytes = source.fieldBytes(i);
            int64_t integer;
            double real;
            switch (parseNumber(bytes, integer, real)) {
                case NumberClass::Integer: model.setInteger(row, col, integer); continue;
                case NumberClass::Decimal: model.setNumber(row, col, real); continue;
                case NumberClass::Text: break;
            }
            if (bytes.empty()) continue;  // rows start out as empty cells
            if (isAscii(bytes)) {  // ASCII reads the same in UTF-8 and every ANSI code page
                model.setAsciiText(row, col, bytes);
                continue;
            }
            source.fieldText(i, text);
            model.setText(row, col, text);
        } else {
            source.fieldText(i, text);
            model.setValueText(row, col, std::u16string_view(text));
        }
    }
}
}  // namespace

bool readDelimited(CDataCore& model, const std::u16string& path, char16_t separator) {
    RecordSource source;
    if (!source.open(path, separator)) return false;

    model.reportProgress(0);
    const int64_t records = source.countRecords();
    model.reportProgress(10);
    model.clear();

    std::vector<std::u16string> first;
    source.nextRecord(first);
    if (first.size() == 1) source.sniffSeparator(first);
    if (first.empty() && source.atEnd()) {
        model.reportProgress(100);
        return true;
    }
    // Tables are indexed with 32-bit numbers: a file with more records keeps the rows that fit.
    const int64_t rows = std::min<int64_t>(records + 1, INT32_MAX);
    model.resize(static_cast<int32_t>(rows), static_cast<int32_t>(first.size() + 1));
    for (size_t i = 0; i < first.size(); ++i)
        model.setValueText(1, static_cast<int32_t>(i + 1), std::u16string_view(first[i]));

    const int64_t step = records / 90;
    int64_t progress = 10;
    std::u16string text;
    for (int64_t row = 2; row < rows; ++row) {
        size_t fields = source.nextRawRecord();
        if (fields == 0 && source.atEnd()) break;
        if (static_cast<int64_t>(fields) >= model.colCount())
            model.resize(model.rowCount(), static_cast<int32_t>(fields + 1));
        storeRecord(model, source, static_cast<int32_t>(row), text);
        if (step > 0 && row % step == 0) model.reportProgressStep(progress++);
    }
    model.reportProgress(100);
    return true;
}
