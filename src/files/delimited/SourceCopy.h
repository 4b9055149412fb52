#pragma once
// The bytes a save copies from the file a table was read from: whole records of rows nobody changed,
// and the unchanged fields of a changed row. A save uses it only while the file is the one read
// (same size, modification time and sampled bytes) and is written back with the same encoding and
// separator; everything else is written by the writer's rules.
#include "files/delimited/DelimitedLine.h"
#include "files/delimited/RecordSource.h"
#include "files/delimited/ScatteredRecords.h"

#include "model/CellRecord.h"
#include "model/NumberText.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class Table;
class TextFileEncoder;

// Whether a cell holds what the reader made of a field whose number class and value are given (a
// real the same to the bit), or whose text is empty or, by fieldTextEquals(), equal to the cell's
// text (asked only when neither is empty): such a field keeps its bytes in a save.
template <class FieldTextEquals>
bool holdsReadValue(const CellRecord& cell, bool cellTextEmpty, NumberClass kind, int64_t integer, double real,
                     bool emptyField, FieldTextEquals fieldTextEquals) {
    switch (kind) {
        case NumberClass::Integer: return cell.kind() == CellKind::Integer && cell.integer() == integer;
        case NumberClass::Decimal:
            return cell.kind() == CellKind::Real && std::bit_cast<uint64_t>(cell.real()) == std::bit_cast<uint64_t>(real);
        case NumberClass::Text: break;
    }
    if (cell.kind() != CellKind::Text) return false;
    if (emptyField) return cellTextEmpty;
    return !cellTextEmpty && fieldTextEquals();
}

class SourceCopy {
public:
    // The copy for saving `model` with `separator` through `encoder`; null when the table has no
    // source map, the file changed or cannot be read, or the save would write it differently.
    static std::unique_ptr<SourceCopy> open(const Table& model, const TextFileEncoder& encoder, char16_t separator);
    SourceCopy(const SourceCopy&) = delete;
    SourceCopy& operator=(const SourceCopy&) = delete;
    ~SourceCopy();

    FILE* file() const { return mFile; }
    int64_t fileSize() const { return mFileSize; }
    // Row r is its record's bytes as they stand in the file.
    bool copiesWhole(int32_t r) const;
    // The offset and length (line end included) of row r's record; false when it has none.
    bool recordOf(int32_t r, int64_t& offset, int64_t& length);
    // Appends the file's bytes [offset, offset + length): a run of records between changed rows.
    bool appendBytes(int64_t offset, int64_t length, std::string& out) {
        return mRecords.appendFileBytes(offset, length, out);
    }
    // Row r's record, when it lies among rows far from the file's order and was read ahead with them
    // (rows are asked for in ascending order up to end). False for every other row.
    bool scatteredRecord(int32_t r, int32_t end, std::string_view& bytes) {
        return mScattered.record(r, end, [this](int32_t row) { return copiesWhole(row); }, bytes);
    }
    // Whether the record [offset, offset + length) is the file's last one and lacks a line end.
    bool lacksLineEnd(int64_t offset, int64_t length) const;
    // Appends row r, which has a record but is not copied whole: the bytes of every field that
    // still holds what was read, the rest by the writer's rules. `lastRow` tells whether it ends the
    // file, where a record without a line end keeps lacking it. False when a text does not fit the
    // encoding.
    bool appendChangedRow(int32_t r, bool lastRow, const LineRules& rules, TextFileEncoder& encoder,
                          std::u16string& scratch, std::string& out);
    // Closes the file (before it may be replaced, where open files cannot be).
    void close();

private:
    SourceCopy(const Table& model, FILE* file, int64_t size);
    // Whether the cell still holds what the reader made of field `field` of the record just read.
    bool holdsFieldValue(const CellRecord& cell, int32_t field, std::u16string& scratch);

    const Table& mModel;
    FILE* mFile;
    int64_t mFileSize;
    bool mColumnsInPlace;
    RecordSource mRecords;
    ScatteredRecords mScattered;
    char16_t mSeparator = u',';
};
