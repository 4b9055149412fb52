// The table model's cell store: texts, rows, structural changes, attributes, reads and typed writes.
#include "model/Table.h"

#include "model/NumberText.h"
#include "model/OutOfMemory.h"
#include "model/SecondThread.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace {
// Stores the table as an array of row pointers, each row a block of fixed-size cell records, with
// the texts held by key in a shared pool. Typed writes release the text a cell held before they
// store the new value, so the pool's references follow the cells. Changes to the rows move
// pointers and are then passed on to the source map and the filter state, which must see the same
// positions. Reads convert a cell by its kind and give an empty or zero value outside the table.
// The filter state is kept between saves as a pool entry whose key stands in a header attribute.
constexpr size_t kRecordBytes = sizeof(CellRecord);

size_t rowBytes(int64_t cols) { return static_cast<size_t>(cols) * kRecordBytes; }

// Fewer rows than this have their texts' drops counted by one thread: a second would cost more
// than it saves.
constexpr int32_t kTwoThreadDropCountFromRows = 1 << 16;
}  // namespace

Table::~Table() { freeEverything(); }

void Table::swap(Table& other) {
    using std::swap;
    swap(mHeader, other.mHeader);
    swap(mRows, other.mRows);
    mTexts.swap(other.mTexts);
    mRowHeap.swap(other.mRowHeap);
    swap(mEmptyCell, other.mEmptyCell);
    swap(mFilter, other.mFilter);
    swap(mTextFormat, other.mTextFormat);
    swap(mSource, other.mSource);
}

// ---------------------------------------------------------------- header

int64_t Table::attribute(int slot) const {
    if (slot < 0 || slot >= kAttributeSlots) return 0;
    return mHeader.mAttributes[slot].value;
}

void Table::setAttribute(int slot, int64_t value) {
    if (slot < 0 || slot >= kAttributeSlots) return;
    mHeader.mAttributes[slot].value = value;
}

// ---------------------------------------------------------------- text pool

TextKey Table::internText(TextKey firstKey, std::u16string_view text, uint64_t references) {
    // The empty text has no pool entry: key 0 stands for it, and the readers test for it before
    // asking the pool. For other texts the caller must store the key returned here, not the
    // firstKey it passed in.
    if (text.empty()) return 0;
    int64_t added;
    TextKey key = mTexts.internUnits(firstKey, text.data(), text.size(), added, references);
    // The pool only reports the change in its bytes; the table keeps the total, and releaseText
    // takes off what a release gives back.
    addTextBytes(added);
    return key;
}

TextKey Table::internBytes(TextKey firstKey, std::string_view bytes) {
    if (bytes.empty()) return 0;
    int64_t added;
    TextKey key = mTexts.intern(firstKey, bytes.data(), bytes.size(), added);
    addTextBytes(added);
    return key;
}

TextKey Table::internAsciiText(TextKey firstKey, std::string_view ascii, uint64_t references) {
    if (ascii.empty()) return 0;
    int64_t added;
    TextKey key = mTexts.internAscii(firstKey, ascii.data(), ascii.size(), added, references);
    addTextBytes(added);
    return key;
}

void Table::releaseText(TextKey key) { addTextBytes(-mTexts.release(key)); }

// The last 8 bytes of a stored entry are not part of its text, so an entry of 14 bytes yields 6.
// Anything shorter than 8 bytes reads as empty.
std::string_view Table::bytesOf(TextKey key) const {
    std::string_view stored = mTexts.stored(key);
    return stored.size() < 8 ? std::string_view{} : stored.substr(0, stored.size() - 8);
}

// Unlike bytesOf, this gives the whole stored form, its last 8 bytes included, and tells a key the
// pool lacks from an entry that is merely empty.
std::optional<std::string_view> Table::findText(TextKey key) const {
    if (!mTexts.contains(key)) return std::nullopt;
    return mTexts.stored(key);
}

namespace {
// A stored text's UTF-16 units (the bytes before its reference count), into out.
void storedUnitsInto(std::string_view bytes, std::u16string& out) {
    const size_t units = TextPool::textUnitsOf(bytes);
    out.resize(units);
    if (units) std::memcpy(out.data(), bytes.data(), units * sizeof(char16_t));
}
}  // namespace

std::u16string Table::textOf(TextKey key) const {
    std::u16string text;
    storedUnitsInto(bytesOf(key), text);
    return text;
}

// ---------------------------------------------------------------- releasing cells

void Table::releaseCell(CellRecord& cell) {
    // Only the reference is given up; the record still names the key. The caller must overwrite,
    // zero or free the cell afterwards, or the same reference would be released twice.
    if (cell.holdsText()) releaseText(cell.key());
}

void Table::prefetchTexts(const CellRecord* row) const {
    for (int32_t c = 0, n = colCount(); c < n; ++c)
        if (row[c].holdsText()) mTexts.prefetchSlot(row[c].key());
}

void Table::prefetchRowTextEntries(int32_t row) const {
    const CellRecord* cells = mRows[row];
    for (int32_t c = 0, n = colCount(); c < n; ++c)
        if (cells[c].holdsText()) mTexts.prefetchEntry(cells[c].key());
}

// Does what releaseRow does, but hands each text's bytes to the sink as its reference is released,
// so the caller needs no separate lookup to save them.
void Table::releaseRowShowing(CellRecord* row, RowTextSink& sink) {
    for (int32_t c = 0, n = colCount(); c < n; ++c) {
        if (!row[c].holdsText()) continue;
        const TextKey key = row[c].key();
        addTextBytes(-mTexts.releaseSeen(key, [&](std::string_view stored) {
            sink.keep(key, stored.size() < 8 ? std::string_view{} : stored.substr(0, stored.size() - 8));
        }));
    }
}

void Table::countTextDrops(const CellRecord* row, std::vector<uint32_t>& drops) const {
    for (int32_t c = 0, n = colCount(); c < n; ++c) {
        if (!row[c].holdsText()) continue;
        const size_t slot = mTexts.slotIndexOf(row[c].key());
        if (slot < drops.size()) ++drops[slot];  // a key without an entry releases nothing
    }
}

void Table::releaseRow(CellRecord* r) {
    for (int32_t c = 0, n = colCount(); c < n; ++c) releaseCell(r[c]);
}

// Frees the rows and their array but releases no texts. A caller that keeps the pool must release
// the cells first, as resize and deleteCols do; otherwise their references would stay counted with
// no cell left to give them up.
void Table::freeEverything() {
    if (mRows) {
        // The heap needs the number of rows, so the count is reset only after this.
        mRowHeap.freeAll(reinterpret_cast<void**>(mRows), mHeader.mRowCount);
        std::free(mRows);
    }
    mRows = nullptr;
    mHeader.mRowCount = 0;
    mHeader.mColCount = 0;
    mSource.clear();
    filterRowsCut(mFilter, 0);
}

// ---------------------------------------------------------------- structure

void Table::createData(int32_t rows, int32_t cols) {
    auto** array = static_cast<CellRecord**>(RowHeap::allocArray(sizeof(CellRecord*) * rows));
    if (!array) throw OutOfMemory("CDataGrid::createData:mRows malloc error!");
    platform::adviseLargePages(array, sizeof(CellRecord*) * static_cast<size_t>(rows));
    size_t failedAt = 0;
    if (!mRowHeap.allocRows(reinterpret_cast<void**>(array), rows, rowBytes(cols), failedAt)) {
        for (size_t i = 0; i < failedAt; ++i) mRowHeap.freeRow(array[i]);
        std::free(array);
        throwRowOutOfMemory("CDataGrid::createData: row-", static_cast<int64_t>(failedAt), rowBytes(cols));
    }
    mRows = array;
    mHeader.mRowCount = rows;
    mHeader.mColCount = cols;
}

void Table::resize(int32_t rows, int32_t cols) {
    if (rows < 0 || cols < 0) return;
    // A table without rows has no columns either, so both sizes must be positive before anything
    // is created.
    if (mHeader.mRowCount == 0) {
        if (rows == 0 || cols == 0) return;
        createData(rows, cols);
        return;
    }
    // Either size going to 0 empties the table entirely. The texts are released first because
    // freeEverything does not do it.
    if (rows == 0 || cols == 0) {
        for (int32_t r = 0, n = rowCount(); r < n; ++r) releaseRow(mRows[r]);
        freeEverything();
        return;
    }
    const int32_t oldRows = rowCount();
    const int32_t oldCols = colCount();
    // Columns go before rows: rows added below are then made at the new width, and releaseRow
    // walks the new column count, the cut cells having been released already.
    if (cols != oldCols) {
        if (cols < oldCols) {
            for (int32_t r = 0; r < oldRows; ++r) {
                for (int32_t c = cols; c < oldCols; ++c) {
                    releaseCell(mRows[r][c]);
                    // If the resize below throws, the old column count stays and these cells can
                    // still be reached, so they must not go on naming a released key.
                    mRows[r][c] = CellRecord{};
                }
            }
        }
        size_t failedAt = 0;
        if (!mRowHeap.resizeRows(reinterpret_cast<void**>(mRows), oldRows, rowBytes(oldCols), rowBytes(cols),
                                 failedAt))
            throwRowOutOfMemory("CDataGrid::resize: row-", static_cast<int64_t>(failedAt), rowBytes(cols));
        mHeader.mColCount = cols;
        mSource.resizeColumns(cols);
    }
    if (rows < oldRows) {
        for (int32_t r = rows; r < oldRows; ++r) {
            releaseRow(mRows[r]);
            mRowHeap.freeRow(mRows[r]);
            mRows[r] = nullptr;
        }
        mHeader.mRowCount = rows;
        mSource.resizeRows(rows);
        filterRowsCut(mFilter, rows);
        // A failed shrink does no harm: the old array stays in use with some unused slots at its
        // end.
        if (void* smaller = RowHeap::resizeArray(mRows, sizeof(CellRecord*) * rows))
            mRows = static_cast<CellRecord**>(smaller);
        return;
    }
    if (rows > oldRows) {
        void* bigger = RowHeap::resizeArray(mRows, sizeof(CellRecord*) * rows);
        if (!bigger) throw OutOfMemory("CDataGrid::resize:mRows memery malloc error!");
        // The old array pointer is void once the resize succeeds, so the new one is taken at once.
        // The added slots hold no rows yet and stay outside the row count until allocRows has
        // filled them.
        mRows = static_cast<CellRecord**>(bigger);
        size_t failedAt = 0;
        if (!mRowHeap.allocRows(reinterpret_cast<void**>(mRows + oldRows), rows - oldRows, rowBytes(cols),
                                failedAt)) {
            // With 10 old rows and a failure on the third new one, failedAt is 2 and the table
            // ends with 12 rows. The source map is given the same count before the throw.
            mHeader.mRowCount = oldRows + failedAt;  // the rows made so far stay
            mSource.resizeRows(rowCount());
            throwRowOutOfMemory("CDataGrid::resize: row-", oldRows + static_cast<int64_t>(failedAt), rowBytes(cols));
        }
        mHeader.mRowCount = rows;
        mSource.resizeRows(rows);
    }
}

void Table::insertRow(int32_t at, int32_t n) {
    // A table without columns has no rows to widen or copy, so its first rows must come from
    // resize.
    if (n <= 0 || colCount() == 0) return;
    const int32_t oldRows = rowCount();
    // A position below 0 inserts at the front and one past the end appends.
    const size_t p = static_cast<size_t>(std::clamp(at, 0, oldRows));
    // Make the rows before touching the array, so that a failure leaves the table as it was.
    std::vector<void*> fresh(n);
    size_t failedAt = 0;
    if (!mRowHeap.allocRows(fresh.data(), n, rowBytes(colCount()), failedAt)) {
        for (size_t i = 0; i < failedAt; ++i) mRowHeap.freeRow(fresh[i]);
        throwRowOutOfMemory("CDataGrid::insertRow: row-", at, rowBytes(colCount()));
    }
    void* bigger = RowHeap::resizeArray(mRows, sizeof(CellRecord*) * (oldRows + static_cast<size_t>(n)));
    if (!bigger) {
        for (void* r : fresh) mRowHeap.freeRow(r);
        throw OutOfMemory("CDataGrid::insertRow:mRows memery malloc error!");
    }
    mRows = static_cast<CellRecord**>(bigger);
    // With 5 rows, p = 2 and n = 2, the pointers at 2 to 4 move to 4 to 6 and the new rows take 2
    // and 3. The areas overlap, hence memmove.
    std::memmove(mRows + p + n, mRows + p, sizeof(CellRecord*) * (oldRows - p));
    for (int32_t i = 0; i < n; ++i) mRows[p + i] = static_cast<CellRecord*>(fresh[i]);
    mHeader.mRowCount = oldRows + n;
    // The map and the filter get the clamped position, not the caller's, so that they insert where
    // the table did.
    mSource.insertRows(static_cast<int32_t>(p), n);
    filterRowsInserted(mFilter, static_cast<int32_t>(p), n);
}

// Positions count in the finished table, not in the old one. With 3 old rows and positions 0, 2
// and 9, the 9 is dropped and the result is new, old 0, new, old 1, old 2.
void Table::insertRowsAt(const std::vector<int32_t>& positions) {
    if (colCount() == 0 || positions.empty()) return;
    std::vector<int32_t> sorted(positions);
    std::sort(sorted.begin(), sorted.end());
    // A position given twice makes one row, not two.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // The i-th position (ascending) can stand at most right after every old row and the i new ones
    // before it; positions beyond that cannot be reached and are dropped.
    const int32_t oldRows = rowCount();
    std::vector<int32_t> usable;
    for (int32_t p : sorted)
        if (p >= 0 && p <= oldRows + static_cast<int32_t>(usable.size())) usable.push_back(p);
    if (usable.empty()) return;

    const size_t k = usable.size();
    std::vector<void*> fresh(k);
    size_t failedAt = 0;
    if (!mRowHeap.allocRows(fresh.data(), k, rowBytes(colCount()), failedAt)) {
        for (size_t i = 0; i < failedAt; ++i) mRowHeap.freeRow(fresh[i]);
        throwRowOutOfMemory("CDataGrid::insertRowsAt: row-", usable[failedAt], rowBytes(colCount()));
    }
    const size_t total = static_cast<size_t>(oldRows) + k;
    // Old and new pointers interleave, so they are merged into a second array. The table itself is
    // untouched until that is filled, and a failed allocation only has the fresh rows to free.
    auto** array = static_cast<CellRecord**>(RowHeap::allocArray(sizeof(CellRecord*) * total));
    if (!array) {
        for (void* r : fresh) mRowHeap.freeRow(r);
        throw std::bad_alloc();
    }
    size_t nextNew = 0, nextOld = 0;
    for (size_t j = 0; j < total; ++j) {
        // The usable positions are distinct, ascending and below total, so every new row finds its
        // place and nextOld ends exactly at oldRows.
        if (nextNew < k && static_cast<size_t>(usable[nextNew]) == j)
            array[j] = static_cast<CellRecord*>(fresh[nextNew++]);
        else
            array[j] = mRows[nextOld++];
    }
    std::free(mRows);
    mRows = array;
    mHeader.mRowCount = total;
    // Both followers get the cleaned list, as they merge by ascending position and must add as
    // many rows as the table did.
    mSource.insertRowsAt(usable);
    filterRowsInsertedAt(mFilter, usable);
}

int32_t Table::insertCol(int32_t at, int32_t n) {
    // The return value is the column count after the call, so an unchanged count tells the caller
    // that nothing was inserted.
    if (n <= 0 || rowCount() == 0) return colCount();
    const int32_t oldCols = colCount();
    const int32_t newCols = oldCols + n;
    size_t failedAt = 0;
    // Grow every row first; records move only once every row has its room.
    if (!mRowHeap.resizeRows(reinterpret_cast<void**>(mRows), rowCount(), rowBytes(oldCols), rowBytes(newCols),
                             failedAt))
        throwRowOutOfMemory("CDataGrid::insertCol: row-", static_cast<int64_t>(failedAt), rowBytes(newCols));
    const size_t p = static_cast<size_t>(std::clamp(at, 0, oldCols));
    for (int32_t r = 0, rows = rowCount(); r < rows; ++r) {
        CellRecord* row = mRows[r];
        // With 4 columns, p = 1 and n = 2, records 1 to 3 move to 3 to 5, and 1 and 2 are left to
        // be cleared.
        std::memmove(row + p + n, row + p, kRecordBytes * (oldCols - p));
        // The gap still holds the bytes of the records that were there. Left as they are, two
        // cells would name one text that was counted once.
        std::memset(static_cast<void*>(row + p), 0, kRecordBytes * n);
    }
    mHeader.mColCount = newCols;
    mSource.insertColumns(static_cast<int32_t>(p), n);
    return newCols;
}

void Table::deleteRows(int32_t first, int32_t last) {
    const int32_t rows = rowCount();
    if (first < 0 || first > last || last >= rows) return;
    for (int32_t r = first; r <= last; ++r) {
        releaseRow(mRows[r]);
        mRowHeap.freeRow(mRows[r]);
        mRows[r] = nullptr;
    }
    // When the last row goes, the columns go too, keeping the rule that a table without rows has
    // no columns. The texts were already released one by one above, so the pool itself stays.
    if (first == 0 && last == rows - 1) {
        std::free(mRows);
        mRows = nullptr;
        mHeader.mRowCount = 0;
        mHeader.mColCount = 0;
        mSource.clear();
        filterRowsCut(mFilter, 0);
        return;
    }
    const int32_t removed = last - first + 1;
    // The pointers after the removed range close up over the slots just set to null.
    std::memmove(mRows + first, mRows + last + 1, sizeof(CellRecord*) * (rows - last - 1));
    mHeader.mRowCount = rows - removed;
    mSource.eraseRows(first, last);
    filterRowsErased(mFilter, first, last);
    if (void* smaller = RowHeap::resizeArray(mRows, sizeof(CellRecord*) * (rows - removed)))
        mRows = static_cast<CellRecord**>(smaller);
}

void Table::countDoomedTextDrops(const std::vector<char>& doomed, int32_t first, int32_t end,
                                 std::vector<uint32_t>& drops) const {
    // The slots of rows a little ahead are asked for early: the texts lie all over the pool.
    constexpr int32_t kAhead = 16;
    for (int32_t r = first; r < end; ++r) {
        if (r + kAhead < end && doomed[r + kAhead]) prefetchTexts(mRows[r + kAhead]);
        if (doomed[r]) countTextDrops(mRows[r], drops);
    }
}

void Table::countDoomedTextDrops(const std::vector<char>& doomed, std::vector<uint32_t>& drops) const {
    const auto rows = int32_t(doomed.size());
    if (rows < kTwoThreadDropCountFromRows || !second_thread::allowed()) {
        countDoomedTextDrops(doomed, 1, rows, drops);
        return;
    }
    // Each half of the rows is counted into its own counts, added together after: the sums are the
    // same whichever thread counted what. Both threads only read the table.
    const int32_t half = rows / 2;
    std::vector<uint32_t> secondDrops(drops.size(), 0);
    second_thread::runBoth([&] { countDoomedTextDrops(doomed, 1, half, drops); },
                           [&] { countDoomedTextDrops(doomed, half, rows, secondDrops); });
    for (size_t slot = 0; slot < drops.size(); ++slot) drops[slot] += secondDrops[slot];
}

void Table::deleteRowSet(const std::vector<int32_t>& indices, RowTextSink* sink) {
    const int32_t rows = rowCount();
    std::vector<char> doomed(rows, 0);
    int32_t count = 0;
    for (int32_t r : indices) {
        if (r < 1 || r >= rows || doomed[r]) continue;  // row 0 never goes; repeats count once
        doomed[r] = 1;
        ++count;
    }
    if (count == 0) return;
    // Many rows going release their texts together: each text's count is then met once rather than
    // once per cell, which pays once the cells are many beside the pool's slots, all walked once.
    constexpr int64_t kSlotsPerReleasedCell = 4;
    // (Fewer cells than a count can hold, so that none overflows.)
    const int64_t cells = int64_t(count) * colCount();
    const bool together = !sink && mTexts.slotCount() != 0 && cells < int64_t(UINT32_MAX) &&
                          cells * kSlotsPerReleasedCell >= int64_t(mTexts.slotCount());
    std::vector<uint32_t> drops(together ? mTexts.slotCount() : 0, 0);
    if (together) countDoomedTextDrops(doomed, drops);
    // The places of the rows in the file and the filters' rows close up beside the rows themselves
    // (not while a sink is shown the texts: it may fail half-way).
    auto closeUpBeside = [&] {
        mSource.eraseRowSet(doomed);
        filterRowSetErased(mFilter, doomed);
    };
    if (!sink && rows >= kTwoThreadDropCountFromRows)
        second_thread::runBoth([&] { closeUpRows(doomed, together, sink); }, closeUpBeside);
    else {
        closeUpRows(doomed, together, sink);
        closeUpBeside();
    }
    if (together) addTextBytes(-mTexts.releaseBySlot(drops));
    mHeader.mRowCount = rows - count;
    if (void* smaller = RowHeap::resizeArray(mRows, sizeof(CellRecord*) * (rows - count)))
        mRows = static_cast<CellRecord**>(smaller);
}

void Table::closeUpRows(const std::vector<char>& doomed, bool together, RowTextSink* sink) {
    const auto rows = int32_t(doomed.size());
    int32_t to = 1;
    // Rows whose texts are asked for before they are released one by one: first the pool's slots,
    // then (once those are near) the entries themselves.
    constexpr int32_t kAhead = 16, kEntriesAhead = 8;
    for (int32_t r = 1; r < rows; ++r) {
        if (!together && r + kEntriesAhead < rows && doomed[r + kEntriesAhead]) {
            const CellRecord* row = mRows[r + kEntriesAhead];
            for (int32_t c = 0, n = colCount(); c < n; ++c)
                if (row[c].holdsText()) mTexts.prefetchEntry(row[c].key());
        }
        if (!together && r + kAhead < rows && doomed[r + kAhead]) {
            prefetchTexts(mRows[r + kAhead]);
            if (sink)
                for (int32_t c = 0, n = colCount(); c < n; ++c)
                    if (mRows[r + kAhead][c].holdsText()) sink->comingUp(mRows[r + kAhead][c].key());
        }
        if (doomed[r]) {
            if (sink)
                releaseRowShowing(mRows[r], *sink);
            else if (!together)  // counted above otherwise
                releaseRow(mRows[r]);
            mRowHeap.freeRow(mRows[r]);
        } else {
            mRows[to++] = mRows[r];
        }
    }
}

void Table::deleteCols(int32_t first, int32_t last) {
    const int32_t cols = colCount();
    if (first < 0 || first > last || last >= cols) return;
    const int32_t rows = rowCount();
    // All the doomed cells are released before any record moves, while the column numbers still
    // mean the same in every row.
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = first; c <= last; ++c) {
            releaseCell(mRows[r][c]);
            mRows[r][c] = CellRecord{};
        }
    // Taking every column empties the table. Its cells have all been released by now, as
    // freeEverything requires.
    if (first == 0 && last == cols - 1) {
        freeEverything();
        return;
    }
    const int32_t removed = last - first + 1;
    for (int32_t r = 0; r < rows; ++r) {
        CellRecord* row = mRows[r];
        // With 6 columns and 2 to 3 removed, records 4 and 5 move to 2 and 3. The texts move with
        // their records, so no reference changes.
        std::memmove(static_cast<void*>(row + first), row + last + 1, kRecordBytes * (cols - last - 1));
        // A row that cannot be shrunk keeps its block with spare room at the end.
        if (void* smaller = mRowHeap.resizeRow(row, rowBytes(cols), rowBytes(cols - removed)))
            mRows[r] = static_cast<CellRecord*>(smaller);
    }
    mHeader.mColCount = cols - removed;
    mSource.eraseColumns(first, last);
}

void Table::clear() {
    freeEverything();  // the pool goes whole below, so texts are not released one by one
    // This also resets the attributes, among them the filter blob's key, which must not outlast
    // the pool that is emptied next.
    mHeader = TableHeader{};
    mTexts.clear();
    mFilter.columns.clear();
    mTextFormat = TextFileFormat{};
}

namespace {
// Fewer rows than this are reordered by one thread: a second would cost more than it saves.
constexpr size_t kTwoThreadReorderFromRows = 1 << 16;
}  // namespace

bool Table::reorderRows(const CellRange& range, const std::vector<int32_t>& order, bool forward) {
    if (range.lastRow >= rowCount()) return false;
    if (range.firstRow < 0 || range.firstRow > range.lastRow) return false;
    const size_t n = static_cast<size_t>(range.lastRow - range.firstRow + 1);
    if (order.size() != n) return false;
    // The order must be a permutation of the range, or rows would be lost and others doubled.
    std::vector<char> seen(n, 0);
    for (int32_t r : order) {
        if (r < range.firstRow || r > range.lastRow || seen[r - range.firstRow]) return false;
        seen[r - range.firstRow] = 1;
    }
    if (range.firstCol == 0) {
        auto moveRows = [&] {
            std::vector<CellRecord*> old(mRows + range.firstRow, mRows + range.lastRow + 1);
            for (size_t i = 0; i < n; ++i) {
                if (forward)
                    mRows[range.firstRow + i] = old[order[i] - range.firstRow];
                else
                    mRows[order[i]] = old[i];
            }
        };
        // The rows' places in the file move the same way; on millions of rows each of the two waits
        // on memory for most of its time, so they move side by side.
        auto movePlaces = [&] { mSource.reorderRows(range.firstRow, order, forward); };
        if (n >= kTwoThreadReorderFromRows)
            second_thread::runBoth(moveRows, movePlaces);
        else {
            moveRows();
            movePlaces();
        }
        filterRowsReordered(mFilter, range.firstRow, order, forward);
        return true;
    }
    if (range.firstCol < 0 || range.lastCol >= colCount() || range.firstCol > range.lastCol) return false;
    for (int32_t r = range.firstRow; r <= range.lastRow; ++r) mSource.markEdited(r);
    std::vector<CellRecord> column(n);
    for (int32_t c = range.firstCol; c <= range.lastCol; ++c) {
        for (size_t i = 0; i < n; ++i) column[i] = mRows[range.firstRow + i][c];
        for (size_t i = 0; i < n; ++i) {
            if (forward)
                mRows[range.firstRow + i][c] = column[order[i] - range.firstRow];
            else
                mRows[order[i]][c] = column[i];
        }
    }
    return true;
}

// Outside the table the result is the shared empty record. Inside, it refers to the row's own
// block and must not be held across a change of structure.
const CellRecord& Table::cellAt(int32_t row, int32_t col) const {
    if (!contains(row, col)) return mEmptyCell;
    return mRows[row][col];
}

bool Table::isRowBlank() const {
    if (colCount() < 2) return true;
    for (int32_t c = 1; c < colCount(); ++c)
        if (!cellAt(1, c).isAllZero()) return false;
    return true;
}

bool Table::isColumnBlank(int32_t col, int32_t firstRow, int32_t lastRow) const {
    // An empty range counts as blank, and rows outside the table are judged by the shared empty
    // record.
    for (int32_t r = firstRow; r <= lastRow; ++r)
        if (!cellAt(r, col).isAllZero()) return false;
    return true;
}

// ---------------------------------------------------------------- reads

std::u16string Table::getText(int32_t row, int32_t col) const {
    std::u16string text;
    textInto(row, col, text);
    return text;
}

void Table::textInto(int32_t row, int32_t col, std::u16string& out) const {
    out.clear();
    if (!contains(row, col)) return;
    const CellRecord& cell = mRows[row][col];
    switch (cell.kind()) {
        case CellKind::Integer: out = formatInteger(cell.integer()); return;
        case CellKind::Real: out = formatRealU16(cell.real()); return;
        case CellKind::Text:
        case CellKind::ExprtkScript:
        case CellKind::CScript:
        case CellKind::PythonScript: {
            if (cell.key()) storedUnitsInto(bytesOf(cell.key()), out);
            return;
        }
        default: return;
    }
}

namespace {
// Converting NaN or a value out of range to int64_t is undefined in C++, so those are settled
// first. Others drop their fraction toward zero: −2.7 gives −2.
int64_t truncateToInteger(double v) {
    if (!(v == v)) return 0;  // NaN
    // This literal rounds to 2^63, the first double above INT64_MAX, so the comparison must
    // include equality.
    if (v >= 9223372036854775807.0) return INT64_MAX;
    if (v <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(v);
}
}  // namespace

int64_t Table::getInteger(int32_t row, int32_t col) const {
    if (!contains(row, col)) return 0;
    const CellRecord& cell = mRows[row][col];
    switch (cell.kind()) {
        case CellKind::Integer: return cell.integer();
        case CellKind::Real: return truncateToInteger(cell.real());
        case CellKind::Text: return cell.key() ? parseIntegerPrefix(textOf(cell.key())) : 0;
        default: return 0;
    }
}

double Table::getDouble(int32_t row, int32_t col) const {
    if (!contains(row, col)) return 0.0;
    const CellRecord& cell = mRows[row][col];
    switch (cell.kind()) {
        // Integers beyond 2^53 may be rounded here; getInteger returns them exactly.
        case CellKind::Integer: return static_cast<double>(cell.integer());
        case CellKind::Real: return cell.real();
        case CellKind::Text: return cell.key() ? parseDoublePrefix(textOf(cell.key())) : 0.0;
        default: return 0.0;
    }
}

// Text counts as 0 here without being parsed, which is where this differs from getDouble.
double Table::getNumber(int32_t row, int32_t col) const {
    const CellRecord& cell = cellAt(row, col);
    if (cell.kind() == CellKind::Integer) return static_cast<double>(cell.integer());
    if (cell.kind() == CellKind::Real) return cell.real();
    return 0.0;
}

// ---------------------------------------------------------------- writes

CellRecord* Table::writableCell(int32_t row, int32_t col) {
    // The row is marked before anything is written, so storing the value a cell already has counts
    // as an edit too.
    if (!contains(row, col)) return nullptr;
    if (col > 0) mSource.markEdited(row);  // column 0 holds the row's size and flag, not its data
    return &mRows[row][col];
}

void Table::setText(int32_t row, int32_t col, std::u16string_view text) {
    CellRecord* cell = writableCell(row, col);
    if (!cell) return;
    // The record is the only trace of the cell's old reference, so it must be released before the
    // kind and bits are replaced.
    releaseCell(*cell);
    cell->setKind(CellKind::Text);
    cell->setBits(text.empty() ? 0 : internText(firstKeyOf(text), text));
}

void Table::setAsciiText(int32_t row, int32_t col, std::string_view ascii) {
    CellRecord* cell = writableCell(row, col);
    if (!cell) return;
    releaseCell(*cell);
    cell->setKind(CellKind::Text);
    // The pool gets the bytes in their one-byte form, so the caller must make sure that they are
    // ASCII. An empty text gets key 0.
    cell->setBits(internAsciiText(asciiFirstKey(ascii.data(), ascii.size()), ascii));
}

void Table::setNumber(int32_t row, int32_t col, double value) {
    CellRecord* cell = writableCell(row, col);
    if (!cell) return;
    releaseCell(*cell);
    cell->setKind(CellKind::Real);
    cell->setReal(value);
}

void Table::setInteger(int32_t row, int32_t col, int64_t value) {
    CellRecord* cell = writableCell(row, col);
    if (!cell) return;
    releaseCell(*cell);
    cell->setKind(CellKind::Integer);
    cell->setInteger(value);
}

void Table::setValueText(int32_t row, int32_t col, std::u16string_view text) {
    if (!contains(row, col)) return;
    int64_t integer = 0;
    double real = 0;
    // A text that reads as a number is stored as its value only, so its spelling is not kept.
    switch (parseNumber(text, integer, real)) {
        case NumberClass::Integer: setInteger(row, col, integer); break;
        case NumberClass::Decimal: setNumber(row, col, real); break;
        case NumberClass::Text: setText(row, col, text); break;
    }
}

void Table::setValueText(int32_t row, int32_t col, const std::u16string* text) {
    // A null pointer leaves the cell as it is; it does not empty it.
    if (text) setValueText(row, col, std::u16string_view(*text));
}

void Table::setCellRecord(int32_t row, int32_t col, const CellRecord& record, const SavedTexts& savedTexts) {
    // A key without a saved text puts back an empty text. For a number the lookup has no effect,
    // since the text is used only by kinds that hold one.
    auto it = savedTexts.find(record.key());
    setCellRecord(row, col, record, it == savedTexts.end() ? std::string_view{} : std::string_view(it->second));
}

void Table::setCellRecord(int32_t row, int32_t col, const CellRecord& record, std::string_view savedText) {
    CellRecord* cell = writableCell(row, col);
    if (!cell) return;
    const CellRecord saved = record;  // the caller's record may be this very cell
    releaseCell(*cell);
    cell->setKind(saved.kind());
    if (!saved.keepsCellFlag()) cell->setFlag(saved.flag());
    // The saved key cannot simply be written back, as its entry may have been released since. The
    // bytes are interned again from that key on, which also counts the cell's reference, and the
    // cell takes the key that comes back.
    if (saved.holdsText())
        cell->setBits(savedText.empty() ? 0 : internBytes(saved.key(), savedText));
    else
        cell->setBits(saved.bits());
}

// Copies records as they are: nothing is released, no reference is added and the row is not marked
// edited. The target cells must therefore hold no counted text yet.
void Table::storeFreshCells(int32_t row, int32_t firstCol, const CellRecord* records, size_t count) {
    if (row < 0 || row >= rowCount() || firstCol < 0 || firstCol >= colCount()) return;
    // Records past the last column are dropped: with 5 columns and firstCol 3, only 2 of 4 records
    // are stored.
    const size_t stored = std::min(count, static_cast<size_t>(colCount() - firstCol));
    // An empty record may come as a null pointer (an empty vector's data), which memcpy must
    // never be given, not even for no bytes.
    if (stored == 0) return;
    std::memcpy(static_cast<void*>(mRows[row] + firstCol), records, kRecordBytes * stored);
}

// Turns the provisional text numbers in Text cells into pool keys: number 1 takes keys[0], and 0
// stays the empty text. Run it once for each row, since a real key no larger than the list would
// be taken for a number again.
void Table::resolveTextNumbers(int32_t firstRow, int32_t endRow, const std::vector<TextKey>& keys) {
    const int32_t cols = colCount();
    for (int32_t r = std::max(firstRow, 0); r < std::min(endRow, rowCount()); ++r) {
        CellRecord* row = mRows[r];
        for (int32_t c = 0; c < cols; ++c) {
            const uint64_t number = row[c].bits();
            if (row[c].kind() == CellKind::Text && number != 0 && number <= keys.size())
                row[c].setBits(keys[number - 1]);
        }
    }
}

// Zeroes the rows without releasing anything, so it suits only cells whose bits are not counted
// pool keys, such as text numbers not yet resolved. The rows themselves stay in the table.
void Table::forgetRows(int32_t firstRow, int32_t endRow) {
    for (int32_t r = std::max(firstRow, 0); r < std::min(endRow, rowCount()); ++r)
        std::memset(static_cast<void*>(mRows[r]), 0, rowBytes(colCount()));
}

void Table::setFlag(int32_t row, int32_t col, uint8_t flag) {
    if (CellRecord* cell = writableCell(row, col)) cell->setFlag(flag);
}

// ---------------------------------------------------------------- filter state

namespace {
// Whether any cell holds the text under key (scripts included).
bool anyCellHolds(const Table& model, TextKey key) {
    const int32_t cols = model.colCount();
    for (int32_t r = 0; r < model.rowCount(); ++r) {
        const CellRecord* row = &model.cellAt(r, 0);
        // A number's bits can equal the key by chance, so the kind must be checked as well.
        for (int32_t c = 0; c < cols; ++c)
            if (row[c].key() == key && row[c].holdsText()) return true;
    }
    return false;
}
}  // namespace

void Table::restoreFilterState() {
    mFilter.columns.clear();
    const auto key = static_cast<TextKey>(attribute(AttrFilterBlob));
    if (key == 0) return;
    // The slot comes from a file and may name anything. It is the filter state only when it names
    // a well-formed blob that no cell holds as its text; otherwise the entry is left alone and the
    // slot cleared, so that the next save, which lets go of the old blob, never releases a text.
    FilterState restored;
    // The blob is parsed into a local state, so a malformed one never reaches mFilter half read.
    // The scan over all cells runs only when the parse succeeded.
    if (!parseFilterState(bytesOf(key), restored) || anyCellHolds(*this, key)) {
        setAttribute(AttrFilterBlob, 0);
        return;
    }
    mFilter = std::move(restored);
}

void Table::storeFilterState() {
    TextKey old = static_cast<TextKey>(attribute(AttrFilterBlob));
    if (mFilter.columns.empty() && old != 0) {
        releaseText(old);
        setAttribute(AttrFilterBlob, 0);
        return;
    }
    std::string blob = serializeFilterState(mFilter);
    if (old != 0) releaseText(old);
    // The blob takes a key that no cell holds. A damaged file's cell may name a key the pool lacks
    // (the cell reads as empty), and a text may have the blob's very bytes: either way the cell
    // would share the entry, and read the blob as its text. The key is chosen before anything is
    // interned: taking a cell's entry and letting go of it again could drop the cell's text, since
    // a damaged file's reference counts need not match its cells.
    TextKey key = fnv1a(blob.data(), blob.size());
    while (key == 0 || anyCellHolds(*this, key) || (findText(key) && bytesOf(key) != blob)) ++key;
    setAttribute(AttrFilterBlob, static_cast<int64_t>(internBytes(key, blob)));
}
