// The book's string table, sheets and cell look-ups, and loading and saving by the path's book kind.
#include "files/workbook/WorkbookBook.h"

#include "files/SafeFile.h"
#include "files/workbook/WorkbookBytes.h"
#include "files/workbook/xls/XlsReader.h"
#include "files/workbook/xls/XlsWriter.h"
#include "files/workbook/xlsx/XlsxReader.h"
#include "files/workbook/xlsx/XlsxWriter.h"
#include "platform/AsciiCase.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace workbook {

namespace {

// The constructor of Sheet picks the row height by the book's kind. rowHeight() and colWidth()
// give these values for rows and columns that hold no size of their own.
constexpr double kXlsDefaultRowHeight = 12.75;   // points: 255 twips
constexpr double kXlsxDefaultRowHeight = 15;
constexpr double kDefaultColWidth = 8;           // characters

struct NamedError {
    uint8_t code;
    std::u16string_view text;
};
// Searched in both directions: errorText() goes from code to text, errorCodeOf() from text to
// code.
constexpr NamedError kErrors[] = {
    {ErrorNull, u"#NULL!"}, {ErrorDiv0, u"#DIV/0!"}, {ErrorValue, u"#VALUE!"}, {ErrorRef, u"#REF!"},
    {ErrorName, u"#NAME?"}, {ErrorNum, u"#NUM!"},    {ErrorNA, u"#N/A"},
};

bool endsWithXlsx(const std::u16string& path) { return endsWithAsciiNoCase(path, u"xlsx"); }

// The bytes of a whole file, or none.
std::optional<std::string> readWholeFile(const std::u16string& path) {
    FILE* file = platform::openFile(path, "rb");
    if (!file) return std::nullopt;
    std::string bytes;
    // The size only serves to reserve memory. The loop below reads until fread gives nothing, so a
    // file that turns out longer or shorter than reported is still taken as it is.
    const int64_t size = platform::fileSize(file);
    if (size > 0) bytes.reserve(static_cast<size_t>(size));
    char chunk[1 << 16];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
    // fread returns 0 both at the end of the file and on an error. Only ferror tells them apart,
    // and it has to be asked before the file is closed. Bytes read before an error are thrown
    // away.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}

// Lets the book writers, which know only a ByteSink, write into a SafeFileWriter. It borrows the
// writer, which must outlive it. The using line keeps the base's write overloads visible, since
// the override would hide them.
class SafeFileSink : public ByteSink {
public:
    using ByteSink::write;
    explicit SafeFileSink(SafeFileWriter& out) : mOut(out) {}
    bool write(const char* data, size_t length) override { return mOut.write(data, length); }

private:
    SafeFileWriter& mOut;
};

// A height or width that a table can take: finite and not below zero.
bool isSize(double value) { return std::isfinite(value) && value >= 0; }

// Row first, then column: the order mCells has once ensureIndex() has run, and the one the binary
// searches in find() depend on.
bool cellBefore(const Cell& a, const Cell& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; }
bool samePlace(const Cell& a, const Cell& b) { return a.row == b.row && a.col == b.col; }

}  // namespace

// Only the ending decides, without regard to case. A path with any other ending counts as Xls.
BookKind bookKindOf(const std::u16string& path) { return endsWithXlsx(path) ? BookKind::Xlsx : BookKind::Xls; }

// A code outside the table gives an empty view.
std::u16string_view errorText(uint8_t code) {
    for (const NamedError& e : kErrors)
        if (e.code == code) return e.text;
    return {};
}

// The match is exact, case included, and 0xFF means no such error. Lengths are compared first
// because std::equal takes its count from `text` alone and would otherwise read past a shorter
// table entry.
uint8_t errorCodeOf(std::string_view text) {
    for (const NamedError& e : kErrors) {
        if (e.text.size() != text.size()) continue;
        if (std::equal(text.begin(), text.end(), e.text.begin(), [](char a, char16_t b) { return char16_t(a) == b; }))
            return e.code;
    }
    return 0xFF;
}

// ------------------------------------------------------------------------------------------------
// StringTable

uint32_t StringTable::add(std::u16string_view text) {
    // All texts lie end to end in mUnits, and a string's index is the position of its end in
    // mEnds. Starting with both empty, "ab" and then "c" give the units "abc", the ends 2 and 3
    // and the indexes 0 and 1. Equal texts are not looked for, and the new string is not entered
    // in mSlots, so intern() will not find it.
    mUnits.append(text);
    mEnds.push_back(mUnits.size());
    return static_cast<uint32_t>(mEnds.size() - 1);
}

// Gives equal texts one index, through a hash table with linear probing. A slot holds the string's
// index plus one, so that 0 can mean a free slot.
uint32_t StringTable::intern(std::u16string_view text) {
    // At most half of the slots are ever taken, so the endless-looking probe below meets either
    // the text or a free slot. With 1024 slots the 512th text still fits (512 * 2 = 1024), and
    // room for a 513th doubles the table.
    if ((mInterned + 1) * 2 > mSlots.size()) growSlots();
    const size_t mask = mSlots.size() - 1;
    for (size_t slot = std::hash<std::u16string_view>()(text) & mask;; slot = (slot + 1) & mask) {
        const uint32_t held = mSlots[slot];
        if (held == 0) {
            const uint32_t index = add(text);
            mSlots[slot] = index + 1;
            ++mInterned;
            return index;
        }
        if (at(held - 1) == text) return held - 1;
    }
}

// The size starts at 1024 and only doubles, so it stays a power of two and `size - 1` works as a
// mask. Each held index is placed anew under the larger mask. The strings are known to differ, so
// a free slot is all that is looked for.
void StringTable::growSlots() {
    std::vector<uint32_t> old = std::move(mSlots);
    mSlots.assign(old.empty() ? 1024 : old.size() * 2, 0);
    const size_t mask = mSlots.size() - 1;
    for (uint32_t held : old) {
        if (held == 0) continue;
        size_t slot = std::hash<std::u16string_view>()(at(held - 1)) & mask;
        while (mSlots[slot] != 0) slot = (slot + 1) & mask;
        mSlots[slot] = held;
    }
}

// ------------------------------------------------------------------------------------------------
// Cell

double Cell::number() const {
    // `value` carries the bit pattern that writeNum() stored, not a converted number. Copying the
    // bytes brings the double back unchanged, and it means something only for a cell of type
    // Number.
    double d;
    std::memcpy(&d, &value, 8);
    return d;
}

// ------------------------------------------------------------------------------------------------
// Sheet

Sheet::Sheet(Book& book, std::u16string name)
    : mBook(book),
      mName(std::move(name)),
      mDefaultRowHeight(book.kind() == BookKind::Xls ? kXlsDefaultRowHeight : kXlsxDefaultRowHeight),
      mDefaultColWidth(kDefaultColWidth) {}

// Positions count from 0 and the limits are exclusive: in an .xls sheet of 65,536 rows, row 65535
// is the last one accepted.
bool Sheet::inLimits(int32_t row, int32_t col) const {
    const SheetLimits limits = limitsOf(mBook.kind());
    return row >= 0 && col >= 0 && row < limits.rows && col < limits.cols;
}

// The write methods all end here. Cells are appended as they come, and sorting waits until
// something is read, so filling a sheet in row order costs no search. Only the last cell is
// checked for a repeat; a repeat of an earlier place is settled in ensureIndex().
bool Sheet::putCell(int32_t row, int32_t col, CellType type, uint16_t format, uint64_t value) {
    if (!inLimits(row, col)) return false;
    Cell cell;
    cell.value = value;
    cell.row = static_cast<uint32_t>(row);
    cell.type = static_cast<uint32_t>(type);
    cell.col = static_cast<uint16_t>(col);
    cell.format = format;
    if (!mCells.empty()) {
        Cell& last = mCells.back();
        if (samePlace(last, cell)) {  // written again: the new value wins
            last = cell;
            mIndexed = false;
            return true;
        }
        // Writing columns 0, 2 and then 1 of one row clears the flag at the third cell. It stays
        // cleared until ensureIndex() sorts.
        if (!cellBefore(last, cell)) mSorted = false;
    }
    mCells.push_back(cell);
    mIndexed = false;
    return true;
}

// Brings the cells in order and rebuilds the row index and used range after a write. Being const,
// it runs from the read methods too, so even a look-up may move the cells within mCells.
void Sheet::ensureIndex() const {
    if (mIndexed) return;
    if (!mSorted) {
        // Stable, so that of two cells at one place the one written last stays.
        std::stable_sort(mCells.begin(), mCells.end(), cellBefore);
        // `kept` counts the cells that stay, packed at the front. A cell at the same place as the
        // last kept one overwrites it, so the later write survives the stable sort.
        size_t kept = 0;
        for (size_t i = 0; i < mCells.size(); ++i) {
            if (kept > 0 && samePlace(mCells[kept - 1], mCells[i])) mCells[kept - 1] = mCells[i];
            else mCells[kept++] = mCells[i];
        }
        mCells.resize(kept);
        mSorted = true;
    }
    // One entry for each row that has cells, with the index of its first cell. A row's cells end
    // where the next entry begins, or at the end of mCells.
    mRows.clear();
    mFirstRow = mLastRow = mFirstCol = mLastCol = 0;
    int32_t minCol = INT32_MAX, maxCol = -1;
    for (size_t i = 0; i < mCells.size(); ++i) {
        const Cell& cell = mCells[i];
        if (mRows.empty() || mRows.back().row != cell.row) mRows.push_back({cell.row, i});
        minCol = std::min<int32_t>(minCol, cell.col);
        maxCol = std::max<int32_t>(maxCol, cell.col);
    }
    // The last row and column are one past the last cell: cells at (2, 1) and (4, 3) give rows 2
    // to 5 and columns 1 to 4. A sheet without cells keeps four zeros, an empty range.
    if (!mCells.empty()) {
        mFirstRow = static_cast<int32_t>(mCells.front().row);
        mLastRow = static_cast<int32_t>(mCells.back().row) + 1;
        mFirstCol = minCol;
        mLastCol = maxCol + 1;
    }
    // The remembered position belongs to the old mRows and could lie past the end of the new one,
    // which find() reads without a check.
    mLastRowSpan = 0;
    mIndexed = true;
}

// Finds the row's span first, then the column within it; null when no cell is stored there. The
// pointer leads into mCells, so it must not be kept across a write to the sheet.
const Cell* Sheet::find(int32_t row, int32_t col) const {
    ensureIndex();
    if (row < 0 || col < 0 || mRows.empty()) return nullptr;
    const uint32_t r = static_cast<uint32_t>(row);
    // Lookups mostly walk the sheet in order: try the row of the previous lookup and the next one.
    size_t span = mLastRowSpan;
    if (mRows[span].row != r) {
        if (span + 1 < mRows.size() && mRows[span + 1].row == r) {
            ++span;
        } else {
            // Reached when the look-up jumps. A row without cells returns before mLastRowSpan is
            // changed.
            auto it = std::lower_bound(mRows.begin(), mRows.end(), r,
                                       [](const RowSpan& s, uint32_t value) { return s.row < value; });
            if (it == mRows.end() || it->row != r) return nullptr;
            span = static_cast<size_t>(it - mRows.begin());
        }
        mLastRowSpan = span;
    }
    const Cell* begin = mCells.data() + mRows[span].begin;
    const Cell* end = mCells.data() + (span + 1 < mRows.size() ? mRows[span + 1].begin : mCells.size());
    // In a row holding columns 2, 3 and 4, column 4 has offset 2 and is found at once. With
    // columns 2, 4 and 5, offset 2 lands on column 5, so the binary search decides. For a column
    // left of the first cell the subtraction wraps around, and the test of `col` that comes first
    // rejects it.
    const uint32_t offset = static_cast<uint32_t>(col) - begin->col;
    if (col >= begin->col && offset < static_cast<size_t>(end - begin) && begin[offset].col == col)
        return begin + offset;  // a row without gaps up to here
    const Cell* it = std::lower_bound(begin, end, col, [](const Cell& c, int32_t value) { return c.col < value; });
    return it != end && it->col == col ? it : nullptr;
}

// The four range getters bring the index up to date before they read their field.
int32_t Sheet::firstRow() const { return ensureIndex(), mFirstRow; }
int32_t Sheet::lastRow() const { return ensureIndex(), mLastRow; }
int32_t Sheet::firstCol() const { return ensureIndex(), mFirstCol; }
int32_t Sheet::lastCol() const { return ensureIndex(), mLastCol; }

CellType Sheet::cellType(int32_t row, int32_t col) const {
    const Cell* cell = find(row, col);
    return cell ? cell->cellType() : CellType::Empty;
}

const Format* Sheet::cellFormat(int32_t row, int32_t col) const {
    const Cell* cell = find(row, col);
    return cell ? mBook.format(cell->format) : nullptr;
}

// A missing cell and one of another type both give 0, just as a stored zero does; cellType() tells
// them apart.
double Sheet::readNum(int32_t row, int32_t col) const {
    const Cell* cell = find(row, col);
    return cell && cell->cellType() == CellType::Number ? cell->number() : 0.0;
}

std::optional<std::u16string_view> Sheet::readStr(int32_t row, int32_t col) const {
    const Cell* cell = find(row, col);
    // The cell holds an index into the book's string table. One past the table's end gives none,
    // like a missing cell or one of another type.
    if (!cell || cell->cellType() != CellType::String || cell->value >= mBook.strings().size()) return std::nullopt;
    return mBook.strings().at(static_cast<uint32_t>(cell->value));
}

bool Sheet::readBool(int32_t row, int32_t col) const {
    const Cell* cell = find(row, col);
    return cell && cell->cellType() == CellType::Boolean && cell->value != 0;
}

// Gives 0 when the cell is missing or is no error, so ask cellType() first where the difference
// matters.
uint8_t Sheet::readError(int32_t row, int32_t col) const {
    const Cell* cell = find(row, col);
    return cell && cell->cellType() == CellType::Error ? static_cast<uint8_t>(cell->value) : 0;
}

// Does for row heights what ensureIndex() does for cells: setRow() appends, and the first read
// after an out-of-order entry sorts.
void Sheet::ensureRowHeights() const {
    if (mRowHeightsSorted) return;
    std::stable_sort(mRowHeights.begin(), mRowHeights.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t kept = 0;  // of two heights for one row the later one stays
    for (size_t i = 0; i < mRowHeights.size(); ++i) {
        if (kept > 0 && mRowHeights[kept - 1].first == mRowHeights[i].first) mRowHeights[kept - 1] = mRowHeights[i];
        else mRowHeights[kept++] = mRowHeights[i];
    }
    mRowHeights.resize(kept);
    mRowHeightsSorted = true;
}

double Sheet::rowHeight(int32_t row) const {
    ensureRowHeights();
    // Tested before the casts below, which would turn a negative row into a very large one.
    if (row < 0) return mDefaultRowHeight;
    auto it = std::lower_bound(mRowHeights.begin(), mRowHeights.end(), static_cast<uint32_t>(row),
                               [](const auto& entry, uint32_t value) { return entry.first < value; });
    return it != mRowHeights.end() && it->first == static_cast<uint32_t>(row) ? it->second : mDefaultRowHeight;
}

double Sheet::colWidth(int32_t col) const {
    // NaN marks a column whose width was never set, left behind when setCol() fills columns
    // further right.
    if (col < 0 || static_cast<size_t>(col) >= mColWidths.size() || std::isnan(mColWidths[col])) return mDefaultColWidth;
    return mColWidths[col];
}

// Both ends of each range are included. Only cells go: row heights, column widths and the texts in
// the book's string table stay. Erasing keeps the remaining order, so mSorted need not change, but
// the row index and used range have to be rebuilt.
void Sheet::clear(int32_t rowFirst, int32_t rowLast, int32_t colFirst, int32_t colLast) {
    auto inside = [&](const Cell& c) {
        return static_cast<int64_t>(c.row) >= rowFirst && static_cast<int64_t>(c.row) <= rowLast && c.col >= colFirst &&
               c.col <= colLast;
    };
    const size_t before = mCells.size();
    std::erase_if(mCells, inside);
    if (mCells.size() != before) mIndexed = false;
}

bool Sheet::setRow(int32_t row, double height) {
    // Refuses rows outside the sheet and heights that are negative, infinite or NaN.
    if (!inLimits(row, 0) || !isSize(height)) return false;
    if (!mRowHeights.empty() && mRowHeights.back().first == static_cast<uint32_t>(row)) {
        mRowHeights.back().second = height;  // set again: the new height wins
        return true;
    }
    // Setting row 5 and then row 3 clears the flag, and ensureRowHeights() sorts later. Ascending
    // calls never need a sort.
    if (!mRowHeights.empty() && mRowHeights.back().first > static_cast<uint32_t>(row)) mRowHeightsSorted = false;
    mRowHeights.emplace_back(static_cast<uint32_t>(row), height);
    return true;
}

bool Sheet::setCol(int32_t colFirst, int32_t colLast, double width) {
    // Both column ends are included. As isSize() refuses NaN, a width that was set can never be
    // taken for the mark of an unset one.
    if (!inLimits(0, colFirst) || !inLimits(0, colLast) || colFirst > colLast || !isSize(width)) return false;
    // On a sheet without widths, setting columns 3 to 4 makes five entries, of which 0 to 2 stay
    // NaN and so keep the default width.
    if (mColWidths.size() <= static_cast<size_t>(colLast)) mColWidths.resize(colLast + 1, std::nan(""));
    std::fill(mColWidths.begin() + colFirst, mColWidths.begin() + colLast + 1, width);
    return true;
}

bool Sheet::writeNum(int32_t row, int32_t col, double value, const Format* format) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return putCell(row, col, CellType::Number, format ? format->index() : kNoFormat, bits);
}

bool Sheet::writeStr(int32_t row, int32_t col, std::u16string_view text, const Format* format) {
    // putCell() checks the place too, but intern() would run before it, and a refused cell would
    // leave its text in the book's string table.
    if (!inLimits(row, col)) return false;
    return putCell(row, col, CellType::String, format ? format->index() : kNoFormat, mBook.strings().intern(text));
}

bool Sheet::writeBool(int32_t row, int32_t col, bool value, const Format* format) {
    return putCell(row, col, CellType::Boolean, format ? format->index() : kNoFormat, value ? 1 : 0);
}

bool Sheet::writeError(int32_t row, int32_t col, uint8_t code, const Format* format) {
    return putCell(row, col, CellType::Error, format ? format->index() : kNoFormat, code);
}

// Stores a cell without a value, which can still carry a format. It counts towards the used range
// like any other cell.
bool Sheet::writeBlank(int32_t row, int32_t col, const Format* format) {
    return putCell(row, col, CellType::Blank, format ? format->index() : kNoFormat, 0);
}

// The cells come in row and column order with one for each place. The reference shows later writes
// as well, which may be out of order until the next read.
const std::vector<Cell>& Sheet::cells() const {
    ensureIndex();
    return mCells;
}

const std::vector<std::pair<uint32_t, double>>& Sheet::rowHeights() const {
    ensureRowHeights();
    return mRowHeights;
}

// Merges two sorted lists, cells and heights, so that each row with either is visited once, in
// ascending order. With cells in rows 1 and 3 and heights for 1 and 2, row 1 comes with both, row
// 2 with an empty cell range and row 3 with a null height. `visit` gets pointers into both lists
// and must not write to this sheet.
void Sheet::forEachRow(const std::function<void(const RowView&)>& visit) const {
    const std::vector<Cell>& all = cells();
    const auto& heights = rowHeights();
    size_t c = 0, h = 0;
    while (c < all.size() || h < heights.size()) {
        // Once the cells are used up, `c == all.size()` keeps all[c] from being read. On a tie the
        // height's row is taken, and the loop below still collects that row's cells.
        const bool heightFirst = h < heights.size() && (c == all.size() || heights[h].first <= all[c].row);
        const uint32_t row = heightFirst ? heights[h].first : all[c].row;
        const double* height = nullptr;
        if (h < heights.size() && heights[h].first == row) height = &heights[h++].second;
        const size_t begin = c;
        while (c < all.size() && all[c].row == row) ++c;
        visit({row, height, all.data() + begin, all.data() + c});
    }
}

// Joins neighbouring columns of equal width, both ends included: NaN, 8, 8, 10 gives (1, 2, 8) and
// (3, 3, 10). Unset columns are skipped, and they end a run because NaN equals nothing.
void Sheet::forEachWidthRun(const std::function<void(int32_t, int32_t, double)>& visit) const {
    for (size_t c = 0; c < mColWidths.size();) {
        if (std::isnan(mColWidths[c])) {
            ++c;
            continue;
        }
        size_t last = c;
        while (last + 1 < mColWidths.size() && mColWidths[last + 1] == mColWidths[c]) ++last;
        visit(static_cast<int32_t>(c), static_cast<int32_t>(last), mColWidths[c]);
        c = last + 1;
    }
}

// ------------------------------------------------------------------------------------------------
// Book

Book::Book(BookKind kind) : mKind(kind) {}

Book::~Book() = default;

// Empties the book but keeps its kind. The sheets and formats are destroyed, so pointers from
// addSheet() and the format methods end here.
void Book::reset() {
    mSheets.clear();
    mFormats.clear();
    mNumberFormats.clear();
    mNumberFormatBytes = 0;
    mNextCustomId = kFirstCustomFormat;
    mStrings = StringTable();
    mDate1904 = false;
}

Sheet* Book::addSheet(std::u16string_view name) {
    // Each sheet is allocated on its own, so the returned pointer stays good when mSheets grows.
    mSheets.push_back(std::make_unique<Sheet>(*this, std::u16string(name)));
    return mSheets.back().get();
}

// Finds the entry for an id or makes one with an empty code, reported by the id alone. A format
// can therefore name an id before setFileNumberFormat() has given its code.
NumberFormat& Book::numberFormat(uint16_t fileId) {
    auto [it, added] = mNumberFormats.try_emplace(fileId, NumberFormat{fileId, {}, 0});
    if (added) it->second.reported = reportedNumFormat(fileId, {});
    return it->second;
}

void Book::setFileNumberFormat(uint16_t fileId, std::u16string_view code) {
    NumberFormat& number = numberFormat(fileId);
    // Takes the old code out of the running total before the new one goes in: replacing 10
    // characters by 4 subtracts 20 bytes and adds 8. A fresh entry has an empty code and subtracts
    // nothing.
    mNumberFormatBytes -= number.code.size() * sizeof(char16_t);
    number.code.assign(code);
    number.code.shrink_to_fit();  // a long code given before a short one leaves no room behind
    number.reported = reportedNumFormat(fileId, number.code);
    mNumberFormatBytes += number.code.size() * sizeof(char16_t);
}

const Format* Book::addFileFormat(uint16_t fileId) {
    // Indexes stay below kNoFormat, the value a cell stores when it has no format. A full list
    // gives null.
    if (mFormats.size() >= kNoFormat) return nullptr;
    const auto index = static_cast<uint16_t>(mFormats.size());
    mFormats.push_back(std::make_unique<Format>(index, numberFormat(fileId)));
    return mFormats.back().get();
}

const Format* Book::addFormat(uint16_t numFormatId) {
    // Ids from the first custom one on stand for codes belonging to the book, so they are not
    // accepted here and fall back to format 0.
    return addFileFormat(numFormatId < kFirstCustomFormat ? numFormatId : 0);
}

const Format* Book::addCustomFormat(std::u16string_view code) {
    // A loaded book may already use ids from the first custom one on: each id keeps its own code.
    while (mNextCustomId != kNoFormat && mNumberFormats.contains(mNextCustomId)) ++mNextCustomId;
    // Both limits are checked before an id is taken, so a refused call adds no number format.
    if (mNextCustomId == kNoFormat || mFormats.size() >= kNoFormat) return nullptr;
    const uint16_t fileId = mNextCustomId++;
    // The code goes in first, so that addFileFormat() finds this entry instead of making one with
    // an empty code.
    setFileNumberFormat(fileId, code);
    return addFileFormat(fileId);
}

// The book's kind alone chooses the reader. Emptying the book before reading keeps old content
// from mixing with new, and emptying it after a failure leaves no half-read sheets.
bool Book::loadBytes(std::string_view bytes) {
    reset();
    const bool ok = mKind == BookKind::Xlsx ? readXlsx(*this, bytes) : readXls(*this, bytes);
    if (!ok) reset();
    return ok;
}

bool Book::load(const std::u16string& path) {
    std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes) {
        // An unreadable file empties the book too, so every failed load leaves the same state.
        reset();
        return false;
    }
    return loadBytes(*bytes);
}

bool Book::saveTo(ByteSink& sink) const {
    return mKind == BookKind::Xlsx ? writeXlsx(*this, sink) : writeXls(*this, sink);
}

// The writers' output passes through the sink into `out`, and only commit() completes the file.
// Its result is returned, so a failure in that last step fails the save as well.
bool Book::save(const std::u16string& path, const WorkStop* stop) {
    SafeFileWriter out(path, stop);
    if (!out.open()) return false;
    SafeFileSink sink(out);
    if (!saveTo(sink)) return false;  // the writer's destructor removes the unfinished file
    return out.commit();
}

}  // namespace workbook
