// Checking a used range against the model and memory, and table data against the book kind's limits.
#include "files/workbook/WorkbookLimits.h"

#include "files/workbook/WorkbookBook.h"
#include "model/ColumnLetters.h"
#include "model/Table.h"
#include "platform/Platform.h"
#include "platform/Utf.h"

#include <cstdint>
#include <limits>

namespace {

using workbook::BookKind;

// Refuses what a table or a sheet cannot hold, and explains each refusal with its numbers in
// English and Chinese. On opening, usedRangeFitsTable turns a sheet's extent into table dimensions
// and hands them to tableFits, which checks the index range first and then the bytes from
// tableBytes. On saving, tableDataFitsSheet looks for exported cells beyond the sheet's limits,
// and textFitsCell checks the length of one text. The checks only read the table and the sheet,
// and they fill in the reason only when they return false.
constexpr uint64_t kRecordBytes = sizeof(CellRecord);
constexpr uint64_t kRowPointerBytes = sizeof(CellRecord*);
constexpr uint64_t kMostTableIndex = std::numeric_limits<int32_t>::max();
// What a table may take when the system does not say how much memory it has.
constexpr uint64_t kAssumedMemory = uint64_t(4) << 30;

// Table data counts from 1 and appendCellName counts from 0, so table cell (1, 1) is passed as (0,
// 0). Neither index may be 0 here, since the cast would turn -1 into a huge unsigned number.
std::string cellName(int32_t tableRow, int32_t tableCol) {
    std::string name;
    workbook::appendCellName(static_cast<uint32_t>(tableRow - 1), static_cast<uint32_t>(tableCol - 1), name);
    return name;
}

// The pieces of a refusal on saving: the kind's name and the format to use instead.
struct KindWords {
    const char* name;
    const char* instead;
    const char16_t* insteadChinese;
};

// Every kind other than Xls gets the .xlsx words. The pointers are to string literals, so they
// stay valid after the return.
KindWords wordsFor(BookKind kind) {
    if (kind == BookKind::Xls) return {".xls", ".xlsx", u".xlsx"};
    return {".xlsx", ".csv or .tvd", u".csv 或 .tvd"};
}

// Whether the export writes anything for a table cell: numbers always, every other kind up to the
// scripts when its text is not empty.
bool exportsCell(const Table& model, int32_t row, int32_t col) {
    const CellRecord& cell = model.cellAt(row, col);
    if (cell.isNumber()) return true;
    return cell.holdsText() && !model.getText(row, col).empty();
}

// The last row from `first` on with a cell the export writes, or 0.
int32_t lastExportedRow(const Table& model, int32_t first) {
    // Going up from the bottom lets the first hit be the answer. Returning 0 can mean "none"
    // because row 0 carries sizes and is no data row.
    for (int32_t r = model.rowCount() - 1; r >= first; --r)
        for (int32_t c = 1; c < model.colCount(); ++c)
            if (exportsCell(model, r, c)) return r;
    return 0;
}

// The last column from `first` on with a cell the export writes, or 0.
int32_t lastExportedCol(const Table& model, int32_t first) {
    int32_t last = 0;
    // Each row is scanned from the right and only down to the best column so far: once column 300
    // is found, later rows stop at 301. A row can therefore only raise `last`.
    for (int32_t r = 1; r < model.rowCount(); ++r)
        for (int32_t c = model.colCount() - 1; c >= first && c > last; --c)
            if (exportsCell(model, r, c)) last = c;
    return last;
}

}  // namespace

uint64_t tableBytes(uint64_t rows, uint64_t cols) {
    constexpr uint64_t kMost = std::numeric_limits<uint64_t>::max();
    // Tested by division, because the product itself could wrap and look small. The pointer's
    // bytes are taken off first so that the addition below cannot wrap either.
    if (cols > (kMost - kRowPointerBytes) / kRecordBytes) return kMost;
    const uint64_t rowBytes = cols * kRecordBytes + kRowPointerBytes;
    // The test for 0 rows guards the division. With 10-byte records and 8-byte pointers, 1,000
    // rows of 20 columns take 1,000 × 208 = 208,000 bytes.
    return rows != 0 && rowBytes > kMost / rows ? kMost : rows * rowBytes;
}

bool tableFits(uint64_t rows, uint64_t cols, uint64_t memoryBytes, const std::string& range, FileFailure* reason) {
    // This has to come before the memory check: it also bounds rows * cols below, as two counts
    // under 2^31 multiply to less than 2^62.
    if (rows > kMostTableIndex || cols > kMostTableIndex) {
        const std::string most = groupedNumber(kMostTableIndex);
        const std::string shape = groupedNumber(rows) + " rows and " + groupedNumber(cols) + " columns";
        setFailure(reason,
                   "the used range " + range + " needs a table of " + shape + ", more than the " + most +
                       " rows or columns a table can have",
                   u"已用区域 " + utf8ToUtf16(range) + u" 需要 " + utf8ToUtf16(groupedNumber(rows)) + u" 行 " +
                       utf8ToUtf16(groupedNumber(cols)) + u" 列的表格，超过了表格的上限 " + utf8ToUtf16(most) +
                       u" 行或列");
        return false;
    }
    const uint64_t bytes = tableBytes(rows, cols);
    if (bytes <= memoryBytes) return true;
    const std::string cells = groupedNumber(rows * cols), need = memorySize(bytes), have = memorySize(memoryBytes);
    setFailure(reason,
               "the used range " + range + " needs a table of " + cells + " cells (" + need +
                   "), more than this computer's " + have + " of memory",
               u"已用区域 " + utf8ToUtf16(range) + u" 需要 " + utf8ToUtf16(cells) + u" 个单元格的表格（" +
                   utf8ToUtf16(need) + u"），超过了本机的 " + utf8ToUtf16(have) + u" 内存");
    return false;
}

bool usedRangeFitsTable(const workbook::Sheet& sheet, FileFailure* reason, uint64_t memoryBytes) {
    if (memoryBytes == 0) memoryBytes = platform::physicalMemoryBytes();
    if (memoryBytes == 0) memoryBytes = kAssumedMemory;
    // The table's system row and column included.
    const uint64_t rows = static_cast<uint64_t>(sheet.lastRow()) + 1;
    // lastCol() is one past the last used column, so a range A1:C5 (last row 5, last column 3)
    // needs 6 × 4 positions. The cast comes before the addition so that the sum is made in 64
    // bits.
    const uint64_t cols = static_cast<uint64_t>(sheet.lastCol()) + 1;
    std::string range;
    // A sheet without rows has no last cell to name, and lastRow() - 1 would be cast from -1.
    if (sheet.lastRow() > 0) {
        workbook::appendCellName(static_cast<uint32_t>(sheet.firstRow()), static_cast<uint32_t>(sheet.firstCol()), range);
        range.push_back(':');
        workbook::appendCellName(static_cast<uint32_t>(sheet.lastRow() - 1), static_cast<uint32_t>(sheet.lastCol() - 1), range);
    }
    return tableFits(rows, cols, memoryBytes, range, reason);
}

bool tableDataFitsSheet(const Table& model, BookKind kind, FileFailure* reason) {
    const workbook::SheetLimits limits = workbook::limitsOf(kind);
    const KindWords words = wordsFor(kind);
    // Table row and column 0 carry sizes; data starts at 1.
    if (model.rowCount() - 1 > limits.rows) {
        // The limit is itself the last row that fits, so with a limit of 65,536 the search starts
        // at 65,537. A result of 0 means that the rows beyond hold nothing to export, and the
        // check goes on to the columns.
        if (const int32_t row = lastExportedRow(model, limits.rows + 1)) {
            const std::string most = groupedNumber(limits.rows), at = groupedNumber(row);
            setFailure(reason,
                       std::string("an ") + words.name + " sheet holds at most " + most +
                           " rows, and the table has data in row " + at + ": save it as " + words.instead,
                       utf8ToUtf16(words.name) + u" 工作表最多 " + utf8ToUtf16(most) + u" 行，而表格的第 " +
                           utf8ToUtf16(at) + u" 行有数据：请保存为 " + words.insteadChinese);
            return false;
        }
    }
    // Reached only when the rows fit, so a table too large in both directions is refused for its
    // rows.
    if (model.colCount() - 1 > limits.cols) {
        if (const int32_t col = lastExportedCol(model, limits.cols + 1)) {
            const std::string most = groupedNumber(limits.cols), at = groupedNumber(col),
                              letters = utf16ToUtf8(columnLetters(col));
            setFailure(reason,
                       std::string("an ") + words.name + " sheet holds at most " + most +
                           " columns, and the table has data in column " + at + " (" + letters + "): save it as " +
                           words.instead,
                       utf8ToUtf16(words.name) + u" 工作表最多 " + utf8ToUtf16(most) + u" 列，而表格的第 " +
                           utf8ToUtf16(at) + u" 列（" + utf8ToUtf16(letters) + u"）有数据：请保存为 " +
                           words.insteadChinese);
            return false;
        }
    }
    return true;
}

bool textFitsCell(BookKind kind, std::u16string_view text, int32_t row, int32_t col, FileFailure* reason) {
    // The size counts UTF-16 units, so a character stored as a surrogate pair counts twice. A text
    // of exactly the limit still fits.
    if (kind != BookKind::Xls || text.size() <= workbook::kXlsMaxCellText) return true;
    const KindWords words = wordsFor(kind);
    const std::string most = groupedNumber(workbook::kXlsMaxCellText), length = groupedNumber(text.size());
    const std::string cell = cellName(row, col);
    setFailure(reason,
               std::string("an ") + words.name + " cell holds at most " + most + " characters, and the text in " +
                   cell + " has " + length + ": save it as " + words.instead,
               utf8ToUtf16(words.name) + u" 单元格最多 " + utf8ToUtf16(most) + u" 个字符，而 " + utf8ToUtf16(cell) +
                   u" 中的文本有 " + utf8ToUtf16(length) + u" 个字符：请保存为 " + words.insteadChinese);
    return false;
}
