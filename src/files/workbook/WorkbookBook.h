#pragma once
// A spreadsheet workbook in memory: its sheets with their cells, row heights and column widths, the
// cell formats with their number formats, and the date system. Books are read from and written to
// .xls files (BIFF8 in a compound file) and .xlsx files (Office Open XML in a zip container).
#include "files/workbook/WorkbookNumberFormats.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class WorkStop;

namespace workbook {

class ByteSink;
class Book;

enum class BookKind { Xls, Xlsx };

// .xlsx when the last four characters of the path are "xlsx" in any case, .xls otherwise.
BookKind bookKindOf(const std::u16string& path);

// How many rows and columns a sheet of each kind can have.
struct SheetLimits {
    int32_t rows;
    int32_t cols;
};
constexpr SheetLimits kXlsLimits{65536, 256};
constexpr SheetLimits kXlsxLimits{1048576, 16384};
inline SheetLimits limitsOf(BookKind kind) { return kind == BookKind::Xls ? kXlsLimits : kXlsxLimits; }
// The most characters (UTF-16 code units) an .xls cell holds.
constexpr size_t kXlsMaxCellText = 32767;

// "A", "B", … "Z", "AA", … for a 0-based column; "A1" for the 0-based cell (0, 0).
inline void appendColumnName(uint32_t col, std::string& out) {
    char letters[8];
    int n = 0;
    for (++col; col > 0 && n < 8; col = (col - 1) / 26) letters[n++] = static_cast<char>('A' + (col - 1) % 26);
    while (n > 0) out.push_back(letters[--n]);
}
inline void appendCellName(uint32_t row, uint32_t col, std::string& out) {
    appendColumnName(col, out);
    char digits[16];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, uint64_t(row) + 1).ptr);
}

enum class CellType : uint8_t { Empty, Number, String, Boolean, Blank, Error };

// Error values as the files store them.
enum ErrorCode : uint8_t {
    ErrorNull = 0x00,
    ErrorDiv0 = 0x07,
    ErrorValue = 0x0F,
    ErrorRef = 0x17,
    ErrorName = 0x1D,
    ErrorNum = 0x24,
    ErrorNA = 0x2A,
};
// "#DIV/0!" and the others; empty for a code without a name.
std::u16string_view errorText(uint8_t code);
// The code of an error text, or 0xFF for a text that names none.
uint8_t errorCodeOf(std::string_view text);

// Every text of a book, stored one after another.
class StringTable {
public:
    uint32_t add(std::u16string_view text);
    // Like add, but an equal text added through intern before is given the same index.
    uint32_t intern(std::u16string_view text);
    std::u16string_view at(uint32_t index) const {
        const size_t begin = index == 0 ? 0 : mEnds[index - 1];
        return std::u16string_view(mUnits).substr(begin, mEnds[index] - begin);
    }
    uint32_t size() const { return static_cast<uint32_t>(mEnds.size()); }
    // The memory the texts take, roughly.
    size_t bytes() const { return mUnits.size() * sizeof(char16_t) + mEnds.size() * sizeof(size_t); }

private:
    void growSlots();

    std::u16string mUnits;
    std::vector<size_t> mEnds;    // end of each text in mUnits
    std::vector<uint32_t> mSlots;  // hash slots of interned texts: index + 1, 0 when free
    size_t mInterned = 0;
};

// A number format as the file names it: its id and, for a custom one, its code. It is kept once
// however many cell formats use it, and its code is classed once, so that a file with thousands of
// cell formats naming one long code costs one copy of that code.
struct NumberFormat {
    uint16_t fileId;
    std::u16string code;  // custom code, empty for built-in ids
    uint16_t reported;    // what the cell formats using it report, see Format::numFormat
};

// A cell format. Only its number format matters here.
class Format {
public:
    Format(uint16_t index, const NumberFormat& number) : mIndex(index), mNumber(&number) {}
    // The number format: a built-in id, or for a custom code 176 (date), 177 (time), 22 (date and
    // time) or 164 (anything else).
    uint16_t numFormat() const { return mNumber->reported; }
    uint16_t fileId() const { return mNumber->fileId; }           // the number-format id in the file
    const std::u16string& code() const { return mNumber->code; }  // custom code, empty for built-in ids
    uint16_t index() const { return mIndex; }                     // place in the book's list

private:
    uint16_t mIndex;
    const NumberFormat* mNumber;  // owned by the book
};

constexpr uint16_t kNoFormat = 0xFFFF;

// One stored cell: 16 bytes. `value` holds a number's bits, a string's index in the book's string
// table, a boolean or an error code.
struct Cell {
    uint64_t value;
    uint32_t row : 24;
    uint32_t type : 8;
    uint16_t col;
    uint16_t format;

    CellType cellType() const { return static_cast<CellType>(type); }
    double number() const;
};
static_assert(sizeof(Cell) == 16, "cells stay at 16 bytes");

class Sheet {
public:
    Sheet(Book& book, std::u16string name);
    const std::u16string& name() const { return mName; }

    // The used range: the first row and column that hold a cell, and one past the last ones.
    // All four are 0 for a sheet without cells.
    int32_t firstRow() const;
    int32_t lastRow() const;
    int32_t firstCol() const;
    int32_t lastCol() const;

    CellType cellType(int32_t row, int32_t col) const;
    // The cell's format, or null when it has none.
    const Format* cellFormat(int32_t row, int32_t col) const;
    // 0 for a cell that is not a number.
    double readNum(int32_t row, int32_t col) const;
    // The text of a string cell; none for every other cell.
    std::optional<std::u16string_view> readStr(int32_t row, int32_t col) const;
    bool readBool(int32_t row, int32_t col) const;
    uint8_t readError(int32_t row, int32_t col) const;

    // Height of a row in points and width of a column in characters; the sheet's defaults for rows
    // and columns that have none of their own.
    double rowHeight(int32_t row) const;
    double colWidth(int32_t col) const;
    double defaultRowHeight() const { return mDefaultRowHeight; }
    double defaultColWidth() const { return mDefaultColWidth; }
    void setDefaultRowHeight(double points) { mDefaultRowHeight = points; }
    void setDefaultColWidth(double characters) { mDefaultColWidth = characters; }

    // Writing. Positions outside the book kind's limits are refused (false).
    void clear(int32_t rowFirst, int32_t rowLast, int32_t colFirst, int32_t colLast);
    bool setRow(int32_t row, double height);
    bool setCol(int32_t colFirst, int32_t colLast, double width);
    bool writeNum(int32_t row, int32_t col, double value, const Format* format = nullptr);
    bool writeStr(int32_t row, int32_t col, std::u16string_view text, const Format* format = nullptr);
    bool writeBool(int32_t row, int32_t col, bool value, const Format* format = nullptr);
    bool writeError(int32_t row, int32_t col, uint8_t code, const Format* format = nullptr);
    bool writeBlank(int32_t row, int32_t col, const Format* format);

    // For the readers: a cell whose value is already in stored form (a string as an index into
    // the book's string table).
    bool putCell(int32_t row, int32_t col, CellType type, uint16_t format, uint64_t value);

    // For the writers: every cell in row and column order, the rows with a height of their own in
    // row order, and the columns' widths (NaN where a column has none).
    const std::vector<Cell>& cells() const;
    const std::vector<std::pair<uint32_t, double>>& rowHeights() const;
    const std::vector<double>& colWidths() const { return mColWidths; }
    // Every row that has cells or a height of its own, in order: its cells and its height (null
    // for the default).
    struct RowView {
        uint32_t row;
        const double* height;
        const Cell* begin;
        const Cell* end;
    };
    void forEachRow(const std::function<void(const RowView&)>& visit) const;
    // Every run of adjacent columns that share a width of their own.
    void forEachWidthRun(const std::function<void(int32_t first, int32_t last, double width)>& visit) const;
    const Book& book() const { return mBook; }
    // The memory the stored cells and row heights take, roughly (cheap: nothing is sorted).
    size_t storedBytes() const { return mCells.size() * sizeof(Cell) + mRowHeights.size() * sizeof(mRowHeights[0]); }

private:
    struct RowSpan {
        uint32_t row;
        size_t begin;  // first cell of the row in mCells; the row ends where the next one begins
    };
    const Cell* find(int32_t row, int32_t col) const;
    void ensureIndex() const;
    void ensureRowHeights() const;
    bool inLimits(int32_t row, int32_t col) const;

    Book& mBook;
    std::u16string mName;
    double mDefaultRowHeight;
    double mDefaultColWidth;

    // Cells as written or read; sorted and indexed on first use.
    mutable std::vector<Cell> mCells;
    mutable bool mSorted = true;
    mutable bool mIndexed = false;
    mutable std::vector<RowSpan> mRows;
    mutable size_t mLastRowSpan = 0;  // where the previous lookup found its row
    mutable int32_t mFirstRow = 0, mLastRow = 0, mFirstCol = 0, mLastCol = 0;

    mutable std::vector<std::pair<uint32_t, double>> mRowHeights;
    mutable bool mRowHeightsSorted = true;
    std::vector<double> mColWidths;
};

class Book {
public:
    explicit Book(BookKind kind);
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;
    ~Book();

    BookKind kind() const { return mKind; }

    // Reads a whole file of this book's kind, replacing the book's contents; false when the file
    // cannot be read or is not a sound workbook.
    bool load(const std::u16string& path);
    bool loadBytes(std::string_view bytes);
    // Writes the book beside the path and puts it in the path's place only when every byte is
    // written: a failed save, or one stopped by `stop` (when given), leaves an existing file as it was.
    bool save(const std::u16string& path, const WorkStop* stop = nullptr);
    bool saveTo(ByteSink& sink) const;

    int sheetCount() const { return static_cast<int>(mSheets.size()); }
    Sheet* getSheet(int index) { return index >= 0 && index < sheetCount() ? mSheets[index].get() : nullptr; }
    const Sheet* getSheet(int index) const {
        return index >= 0 && index < sheetCount() ? mSheets[index].get() : nullptr;
    }
    Sheet* addSheet(std::u16string_view name);

    // Cell formats: a built-in number format id, or a custom format code.
    const Format* addFormat(uint16_t numFormatId);
    const Format* addCustomFormat(std::u16string_view code);
    // For the readers: the code of a number format id (the last one given for an id counts), and
    // the cell formats in the file's order, each naming a number format by id (an id below 164 is
    // built in; a custom id without a code has an empty one).
    void setFileNumberFormat(uint16_t fileId, std::u16string_view code);
    const Format* addFileFormat(uint16_t fileId);
    const Format* format(uint16_t index) const { return index < mFormats.size() ? mFormats[index].get() : nullptr; }
    size_t formatCount() const { return mFormats.size(); }
    // Every number format of the book, each once, by id; for the writers.
    const std::map<uint16_t, NumberFormat>& numberFormats() const { return mNumberFormats; }
    // The memory the number-format codes take, roughly.
    size_t numberFormatBytes() const { return mNumberFormatBytes; }

    bool date1904() const { return mDate1904; }
    void setDate1904(bool on) { mDate1904 = on; }
    bool dateUnpack(double value, DateParts& parts) const { return unpackSerialDate(value, mDate1904, parts); }

    StringTable& strings() { return mStrings; }
    const StringTable& strings() const { return mStrings; }

private:
    void reset();
    NumberFormat& numberFormat(uint16_t fileId);

    BookKind mKind;
    std::vector<std::unique_ptr<Sheet>> mSheets;
    std::map<uint16_t, NumberFormat> mNumberFormats;  // by id; the formats point into it
    size_t mNumberFormatBytes = 0;
    std::vector<std::unique_ptr<Format>> mFormats;
    uint16_t mNextCustomId = kFirstCustomFormat;
    StringTable mStrings;
    bool mDate1904 = false;
};

}  // namespace workbook
