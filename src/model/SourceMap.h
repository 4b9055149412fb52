#pragma once
// Where the rows and columns of a table read from a delimited text file came from in that file, so
// that a save can copy every byte nobody changed as it stands. Each row has a packed record place
// (its record's offset and length in the file, and whether a cell of the row was written since),
// and each column the index of the field it was read from. The table moves both along with its
// rows and columns; a table that was not read from text has none.
#include "model/TextFileFormat.h"
#include "platform/FileIdentity.h"

#include <cstdint>
#include <string>
#include <vector>

// A record's place in its file, packed into 8 bytes: 44 bits of offset (files up to 16 TiB), 19
// bits of length (a longer record says kLongRecord and is measured when it is needed) and the top
// bit for a row written since it was read.
class RecordPlace {
public:
    static constexpr uint64_t kNone = ~uint64_t(0);  // a row that no record of the file holds
    static constexpr int kOffsetBits = 44;
    static constexpr int kLengthBits = 19;
    static constexpr int64_t kMaxOffset = (int64_t(1) << kOffsetBits) - 1;
    static constexpr int64_t kLongRecord = (int64_t(1) << kLengthBits) - 1;
    static constexpr uint64_t kEditedBit = uint64_t(1) << 63;

    // A place for a record [offset, offset + length), or kNone when the offset does not fit.
    static uint64_t pack(int64_t offset, int64_t length) {
        if (offset < 0 || offset > kMaxOffset || length < 0) return kNone;
        const uint64_t stored = static_cast<uint64_t>(length < kLongRecord ? length : kLongRecord);
        return static_cast<uint64_t>(offset) | (stored << kOffsetBits);
    }
    static bool isRecord(uint64_t place) { return place != kNone; }
    static bool isEdited(uint64_t place) { return place != kNone && (place & kEditedBit) != 0; }
    static int64_t offset(uint64_t place) { return static_cast<int64_t>(place & uint64_t(kMaxOffset)); }
    // The record's length in bytes, its line end included; kLongRecord when it must be measured.
    static int64_t length(uint64_t place) {
        return static_cast<int64_t>((place >> kOffsetBits) & uint64_t(kLongRecord));
    }
};

class SourceMap {
public:
    // Starts a map for a table of `rows` rows and `columns` columns read from `path`, every row
    // without a record until setRow and every column c reading field c − 1.
    void start(std::u16string path, const FileIdentity& identity, int32_t rows, int32_t columns);
    // How the file was written (its encoding, separator, line ends): what a copy of its bytes must
    // be written as. The table's own format may since have been given another file's.
    void setFormat(const TextFileFormat& format) { mFormat = format; }
    const TextFileFormat& format() const { return mFormat; }
    // The file holds no byte above 127 (known from a pass over all of it).
    void setAsciiOnly(bool asciiOnly) { mAsciiOnly = asciiOnly; }
    bool asciiOnly() const { return mAsciiOnly; }
    void clear();
    // The map of a file just written from the table: every row at its place there, columns 1 …
    // fields in place and the table's further columns in none.
    void follow(std::u16string path, const FileIdentity& identity, std::vector<uint64_t> rows, int32_t columns,
                int32_t fields) {
        mPath = std::move(path);
        mIdentity = identity;
        mRows = std::move(rows);
        setColumnsInPlace(columns, fields);
    }
    bool active() const { return !mRows.empty(); }

    const std::u16string& path() const { return mPath; }
    const FileIdentity& identity() const { return mIdentity; }
    // The widest record's field count when the file was read.
    int32_t sourceFields() const { return mSourceFields; }
    void setSourceFields(int32_t fields) { mSourceFields = fields; }

    uint64_t row(int32_t r) const { return r >= 0 && static_cast<size_t>(r) < mRows.size() ? mRows[r] : RecordPlace::kNone; }
    void setRow(int32_t r, uint64_t place) {
        if (r >= 0 && static_cast<size_t>(r) < mRows.size()) mRows[r] = place;
    }
    void markEdited(int32_t r) {
        if (r >= 0 && static_cast<size_t>(r) < mRows.size() && mRows[r] != RecordPlace::kNone)
            mRows[r] |= RecordPlace::kEditedBit;
    }
    // The field column c was read from, or −1 for a column added since.
    int32_t column(int32_t c) const {
        return c >= 0 && static_cast<size_t>(c) < mColumns.size() ? mColumns[c] : -1;
    }
    void setColumn(int32_t c, int32_t field) {
        if (c >= 0 && static_cast<size_t>(c) < mColumns.size()) mColumns[c] = field;
    }
    // Column c reads field c − 1 for every column of a table this wide, the widest record's fields;
    // with fields given, only columns 1 … fields do, and fields is the widest record's count.
    void setColumnsInPlace(int32_t columns) { setColumnsInPlace(columns, columns - 1); }
    void setColumnsInPlace(int32_t columns, int32_t fields);
    // Every record's fields stand in their own columns, in order (columns added after them hold none).
    bool columnsInPlace() const;

    // ---- what a command that removes rows or columns keeps, to put back on undo (nothing while
    // the map is inactive)
    std::vector<uint64_t> rowPlaces(int32_t first, int32_t last) const;
    std::vector<uint64_t> rowPlaces(const std::vector<int32_t>& rows) const;
    void restoreRowPlaces(int32_t first, const std::vector<uint64_t>& places);
    void restoreRowPlaces(const std::vector<int32_t>& rows, const std::vector<uint64_t>& places);
    std::vector<int32_t> columnFields(int32_t first, int32_t last) const;
    void restoreColumnFields(int32_t first, const std::vector<int32_t>& fields);

    // ---- following the table's structure
    void resizeRows(int32_t rows);
    void insertRows(int32_t at, int32_t n);
    // Rows are put at the given places of the new order (ascending, as Table::insertRowsAt takes them).
    void insertRowsAt(const std::vector<int32_t>& positions);
    void eraseRows(int32_t first, int32_t last);
    // Moves the places of rows [first, first + order.size()) as Table::reorderRows moves the rows.
    void reorderRows(int32_t first, const std::vector<int32_t>& order, bool forward);
    // Keeps the rows whose flag in `doomed` is 0, in order.
    void eraseRowSet(const std::vector<char>& doomed);
    void resizeColumns(int32_t columns);
    void insertColumns(int32_t at, int32_t n);
    void eraseColumns(int32_t first, int32_t last);

private:
    std::u16string mPath;
    FileIdentity mIdentity;
    TextFileFormat mFormat;
    bool mAsciiOnly = false;
    int32_t mSourceFields = 0;
    std::vector<uint64_t> mRows;
    std::vector<int32_t> mColumns;
};
