#include "files/DelimitedReader.h"

#include "files/RecordSource.h"
#include "model/CDataCore.h"
#include "model/NumberText.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Numbers are recognised on the raw units: a number is ASCII in every encoding, and anything else
// decodes to text anyway.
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

namespace {

// Room for row `row` when the file holds more records than were counted (it changed between the two
// passes): half as many rows again, within the 32-bit row numbers.
void makeRoomForRow(CDataCore& model, int32_t row) {
    if (row < model.rowCount()) return;
    const int64_t wanted = std::max<int64_t>(int64_t(row) + 1, int64_t(model.rowCount()) * 3 / 2);
    model.resize(static_cast<int32_t>(std::min<int64_t>(wanted, INT32_MAX)), model.colCount());
}

// A record has more fields than a table has columns.
bool tooWide(size_t fields) { return fields >= static_cast<size_t>(INT32_MAX); }
}  // namespace

bool readDelimited(CDataCore& model, const std::u16string& path, char16_t separator, size_t bufferUnits) {
    RecordSource source;
    if (!source.open(path, separator, bufferUnits ? bufferUnits : RecordSource::kRecordUnits, bufferUnits))
        return false;

    model.reportProgress(0);
    // 100 tells the progress listener that the work is over, whatever its outcome.
    auto fail = [&model](bool cleared) {
        if (cleared) model.clear();  // part of a file would lose the rest on the next save
        model.reportProgress(100);
        return false;
    };
    std::vector<std::u16string> first;
    source.readFirstRecord(first);
    const int64_t records = source.countRecords();  // also settles UTF-8 or ANSI
    // Rows are numbered with 32 bits and row 0 is the system row: a file with more records cannot
    // be shown whole, and showing part of it would lose the rest on the next save.
    if (records >= INT32_MAX) return fail(false);
    model.reportProgress(10);
    model.clear();

    if (records == 0) {  // an empty file: the table stays empty
        model.setTextFormat(TextFileFormat{source.textEncoding(), false});
        model.reportProgress(100);
        return true;
    }
    size_t fields = source.nextRawRecord();
    model.setTextFormat(TextFileFormat{source.textEncoding(), source.lastLineEnd() == LineEnd::CarriageReturnLineFeed});
    if (tooWide(fields)) return fail(true);
    model.resize(static_cast<int32_t>(records + 1), static_cast<int32_t>(fields + 1));
    std::u16string text;
    storeRecord(model, source, 1, text);

    const int64_t step = records / 90;
    int64_t progress = 10;
    int32_t row = 1;
    while (source.hasMoreRecords()) {
        // More records than were counted (the file grew between the passes) get rows of their
        // own, as far as a table has rows.
        if (row == INT32_MAX - 1) return fail(true);
        ++row;
        fields = source.nextRawRecord();
        if (tooWide(fields)) return fail(true);
        makeRoomForRow(model, row);
        if (static_cast<int64_t>(fields) >= model.colCount())
            model.resize(model.rowCount(), static_cast<int32_t>(fields + 1));
        storeRecord(model, source, row, text);
        if (step > 0 && row % step == 0) model.reportProgressStep(progress++);
    }
    // Fewer records than counted (the file changed between the passes) leave no empty rows behind.
    if (row + 1 != model.rowCount()) model.resize(row + 1, model.colCount());
    model.reportProgress(100);
    return true;
}
