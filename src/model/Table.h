#pragma once
// The table model: the cell store (rows of 10-byte records, the text pool and the header) plus the
// reads, typed writes, attributes, filter state, progress reporting and stop requests the rest of the
// program uses.
#include "model/CellRange.h"
#include "model/CellRecord.h"
#include "model/FilterState.h"
#include "model/RowHeap.h"
#include "model/SourceMap.h"
#include "model/TableHeader.h"
#include "model/TextFileFormat.h"
#include "model/TextPool.h"
#include "model/WorkStop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Table;

// Called with a percentage from 0 to 100 during long file operations; 100 ends the operation.
using ProgressCallback = std::function<void(Table&, int64_t)>;

// Saved texts of a command: TextKey → the stored bytes (code units and terminator).
using SavedTexts = std::unordered_map<TextKey, std::string>;

// The read interface over cells. Exactly these three virtual operations, in this order; the
// destructor is protected and non-virtual so that it adds no slot.
class CellReader {
public:
    virtual std::u16string getText(int32_t row, int32_t col) const = 0;
    virtual int64_t getInteger(int32_t row, int32_t col) const = 0;
    virtual double getDouble(int32_t row, int32_t col) const = 0;

protected:
    ~CellReader() = default;
};

// What deleteRowSet shows of the texts of the rows it removes.
class RowTextSink {
public:
    virtual ~RowTextSink() = default;
    // A text of a row a little ahead: a hint to ask for the memory that keep() will read.
    virtual void comingUp(TextKey) {}
    // A text (its stored bytes without the count) that a deleted row is about to let go of.
    virtual void keep(TextKey key, std::string_view bytes) = 0;
};

class Table : public CellReader {
public:
    Table() = default;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    ~Table();

    // Exchanges everything the two tables hold: rows, text pool, header, filter state, text format
    // and source map. What watches each table (its progress listener and stop request) stays with
    // it: an open reads into a fresh table and swaps it in only once the read succeeded.
    void swap(Table& other);

    // ---- counts and header
    int32_t rowCount() const { return static_cast<int32_t>(mHeader.mRowCount); }
    int32_t colCount() const { return static_cast<int32_t>(mHeader.mColCount); }
    int64_t textBytes() const { return mHeader.mTextBytes; }
    const TableHeader& header() const { return mHeader; }
    int64_t attribute(int slot) const;
    void setAttribute(int slot, int64_t value);

    // ---- text pool
    // Interns a text (0 for an empty one) with `references` references, which the caller owns.
    TextKey internText(TextKey firstKey, std::u16string_view text, uint64_t references = 1);
    TextKey internBytes(TextKey firstKey, std::string_view bytes);
    void releaseText(TextKey key);
    std::u16string textOf(TextKey key) const;
    std::string_view bytesOf(TextKey key) const;  // the stored bytes without the count
    std::optional<std::string_view> findText(TextKey key) const;  // the stored bytes with the count
    const TextPool& texts() const { return mTexts; }
    // The same for an ASCII text given as bytes.
    TextKey internAsciiText(TextKey firstKey, std::string_view ascii, uint64_t references = 1);
    // Adds references to a text already in the pool (a loader handing over the uses it counted).
    void addTextReferences(TextKey key, uint64_t references) { mTexts.addReferences(key, references); }
    // Ask for pool entries ahead of reading them (hints: nothing changes).
    void prefetchText(TextKey key) const { mTexts.prefetchSlot(key); }
    void prefetchTextEntry(TextKey key) const { mTexts.prefetchEntry(key); }
    void prefetchRowTexts(int32_t row) const { prefetchTexts(mRows[row]); }
    // The same for the entries of a row's texts, best asked for a while after prefetchRowTexts.
    void prefetchRowTextEntries(int32_t row) const;

    // ---- structure
    void resize(int32_t rows, int32_t cols);
    void insertRow(int32_t at, int32_t n);
    void insertRowsAt(const std::vector<int32_t>& positions);
    int32_t insertCol(int32_t at, int32_t n);
    void deleteRows(int32_t first, int32_t last);
    // A sink, when given, sees every text of the deleted rows just before the row lets go of it:
    // the place to keep what undo needs.
    void deleteRowSet(const std::vector<int32_t>& indices, RowTextSink* sink = nullptr);
    void deleteCols(int32_t first, int32_t last);
    void clear();
    bool reorderRows(const CellRange& range, const std::vector<int32_t>& order, bool forward);
    const CellRecord& cellAt(int32_t row, int32_t col) const;
    bool isRowBlank() const;
    // Nothing to show: neither a number nor a text (a script's source counts as text).
    bool isCellEmpty(int32_t row, int32_t col) const {
        const CellRecord& cell = cellAt(row, col);
        return !cell.isNumber() && !cell.holdsText();
    }
    bool isColumnBlank(int32_t col, int32_t firstRow, int32_t lastRow) const;
    bool contains(int32_t row, int32_t col) const {
        return row >= 0 && col >= 0 && row < rowCount() && col < colCount();
    }

    // ---- rows and columns: row 0 and column 0 are the system row and column. Cell (r, 0) holds
    // row r's height and cell (0, c) column c's width (0: the default size); their flag byte equals
    // kHiddenFlag when the row or column is hidden. Coordinates outside the table read as shown, 0.
    bool isRowHidden(int32_t row) const { return cellAt(row, 0).flag() == kHiddenFlag; }
    bool isColumnHidden(int32_t col) const { return cellAt(0, col).flag() == kHiddenFlag; }
    int64_t rowHeight(int32_t row) const { return getInteger(row, 0); }
    int64_t columnWidth(int32_t col) const { return getInteger(0, col); }
    void setRowHidden(int32_t row, bool hidden) { setFlag(row, 0, hidden ? kHiddenFlag : kShownFlag); }
    void setColumnHidden(int32_t col, bool hidden) { setFlag(0, col, hidden ? kHiddenFlag : kShownFlag); }
    // The flag byte (hidden or not) stays as it is.
    void setRowHeight(int32_t row, int64_t height) { setInteger(row, 0, height); }
    void setColumnWidth(int32_t col, int64_t width) { setInteger(0, col, width); }

    // ---- reads
    std::u16string getText(int32_t row, int32_t col) const override;
    // getText into a buffer the caller keeps (its old content replaced), for loops over many cells.
    void textInto(int32_t row, int32_t col, std::u16string& out) const;
    int64_t getInteger(int32_t row, int32_t col) const override;
    double getDouble(int32_t row, int32_t col) const override;
    double getNumber(int32_t row, int32_t col) const;

    // ---- writes (coordinates outside the table are ignored)
    void setText(int32_t row, int32_t col, std::u16string_view text);
    // setText for a text of ASCII characters given as bytes, without widening it first.
    void setAsciiText(int32_t row, int32_t col, std::string_view ascii);
    void setNumber(int32_t row, int32_t col, double value);
    void setValueText(int32_t row, int32_t col, std::u16string_view text);
    void setValueText(int32_t row, int32_t col, const std::u16string* text);  // null: nothing happens
    void setInteger(int32_t row, int32_t col, int64_t value);
    void setCellRecord(int32_t row, int32_t col, const CellRecord& record, const SavedTexts& savedTexts);
    // The same with the stored bytes of the record's own text given directly (empty when missing),
    // for callers that keep their texts in another container. The bytes must not live in this pool.
    void setCellRecord(int32_t row, int32_t col, const CellRecord& record, std::string_view savedText);
    // Writes a cell's raw flag byte (a command giving back the byte it found there).
    void setFlag(int32_t row, int32_t col, uint8_t flag);
    // Loaders: writes records over cells that are still empty, whose text references the records
    // bring along (from internText and the like). The cells are written without being read first:
    // a row just made is fresh memory, and a read before the write would fault each page in twice.
    // Records that would fall outside the table are left out.
    void storeFreshCells(int32_t row, int32_t firstCol, const CellRecord* records, size_t count);
    // Loaders whose helper numbered its texts itself (1 for its first, see TextTally): the text
    // cells of rows [firstRow, endRow) hold such numbers; they get the keys keys[number - 1] that
    // the loader interned for them, references included.
    void resolveTextNumbers(int32_t firstRow, int32_t endRow, const std::vector<TextKey>& keys);
    // Loaders: empties rows [firstRow, endRow) whose records hold no references of the pool (a
    // helper's unfinished work), so that they count as just made again.
    void forgetRows(int32_t firstRow, int32_t endRow);

    // ---- filter state
    FilterState& filterState() { return mFilter; }
    const FilterState& filterState() const { return mFilter; }
    void restoreFilterState();
    void storeFilterState();

    // ---- the encoding of the delimited file the table was read from (reset by clear)
    const TextFileFormat& textFormat() const { return mTextFormat; }
    void setTextFormat(const TextFileFormat& format) { mTextFormat = format; }

    // ---- where the rows and columns came from in the delimited file the table was read from
    // (inactive for any other table). Structural changes move it along; a written cell marks its row.
    SourceMap& source() { return mSource; }
    const SourceMap& source() const { return mSource; }

    // ---- progress
    void setProgressCallback(ProgressCallback callback) { mProgress = std::move(callback); }
    // A report changes nothing in the table, so operations that only read it report too; the
    // listener is handed the table at work, as it always was.
    void reportProgress(int64_t percent) const {
        if (mProgress) mProgress(const_cast<Table&>(*this), percent);
    }
    // A report from inside a long operation: never 100, which tells the listener the work is over
    // (step counts derived from table sizes can run past it on small tables).
    void reportProgressStep(int64_t percent) const { reportProgress(percent < 99 ? percent : 99); }

    // ---- stopping long work (see WorkStop and LongWork): the window asks, the operation at work
    // looks. Neither is a change of the table.
    void requestStop() const { mStop->request(); }
    bool stopRequested() const { return mStop->requested(); }
    WorkStop& workStop() const { return *mStop; }
    // This table reports progress to `other`'s listener and hears `other`'s stop requests: a table
    // read in place of another one, which the user sees as the same.
    void shareProgressWith(const Table& other) {
        mProgress = other.mProgress;
        mStop = other.mStop;
    }

private:
    friend class NativeFileAccess;

    CellRecord* row(int32_t r) const { return mRows[r]; }
    CellRecord* writableCell(int32_t row, int32_t col);
    void releaseCell(CellRecord& cell);
    void releaseRow(CellRecord* row);
    void releaseRowShowing(CellRecord* row, RowTextSink& sink);
    // Adds one to drops[slot] for each text the row names (see TextPool::releaseBySlot).
    void countTextDrops(const CellRecord* row, std::vector<uint32_t>& drops) const;
    // The same for every row r of [first, end) with doomed[r] set.
    void countDoomedTextDrops(const std::vector<char>& doomed, int32_t first, int32_t end,
                              std::vector<uint32_t>& drops) const;
    // The same for every doomed row but row 0, the halves by two threads where that pays.
    void countDoomedTextDrops(const std::vector<char>& doomed, std::vector<uint32_t>& drops) const;
    // Frees the doomed rows but row 0 and moves the others up; their texts are released, shown to
    // the sink as they go, or (together: counted already) left to the caller.
    void closeUpRows(const std::vector<char>& doomed, bool together, RowTextSink* sink);
    void prefetchTexts(const CellRecord* row) const;
    void createData(int32_t rows, int32_t cols);
    void freeEverything();
    void addTextBytes(int64_t delta) { mHeader.mTextBytes += delta; }

    TableHeader mHeader{};
    CellRecord** mRows = nullptr;
    TextPool mTexts;
    RowHeap mRowHeap;
    CellRecord mEmptyCell{};
    FilterState mFilter;
    ProgressCallback mProgress;
    std::shared_ptr<WorkStop> mStop = std::make_shared<WorkStop>();
    TextFileFormat mTextFormat;
    SourceMap mSource;
};

// The first key of a text as the model interns it.
inline TextKey firstKeyOf(std::u16string_view text) { return textFirstKey(text.data(), text.size()); }
