// Appending delimited, workbook and native files row by row, skipping a repeated header.
#include "files/AppendFile.h"

#include "files/FileKind.h"
#include "files/delimited/DelimitedRowSource.h"
#include "files/native/NativeLayout.h"
#include "files/workbook/WorkbookRowSource.h"
#include "model/Table.h"
#include "platform/Platform.h"
#include "texts/UiText.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {
// The pool stores each text followed by its reference count.
constexpr uint64_t kReferenceCountBytes = 8;

// Lets a unique_ptr own the FILE, so every early return in appendNative closes it. The deleter is
// not called for a null pointer, so a failed open needs no special case.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// Whether the source's current row holds exactly the texts of the table's row 1.
bool repeatsHeader(const Table& model, const RowSource& source) {
    // Column 0 does not come from the file, so a table of 4 columns matches a record of 3 fields.
    // A blank row 1 never counts as a header, even against a record of empty fields.
    if (model.isRowBlank() || source.fieldCount() != static_cast<size_t>(model.colCount() - 1)) return false;
    std::u16string text;
    for (size_t i = 0; i < source.fieldCount(); ++i) {
        source.fieldText(i, text);
        if (text != model.getText(1, static_cast<int32_t>(i + 1))) return false;
    }
    return true;
}

// Makes three passes over the source in a fixed order: the first row is looked at, the rows are
// counted, then nextRow starts again at the first record. Everything that can be refused from the
// count and the first record is checked before the table is resized.
bool appendRows(Table& model, RowSource& source, int64_t progressFrom, int64_t progressTo) {
    model.reportProgress(progressFrom);
    std::vector<std::u16string> first;
    source.readFirstRow(first);  // a delimited file's separator is settled before its records are counted
    const int64_t records = source.countRows();
    if (records == 0) return true;
    // This makes the first record current; repeatsHeader and the storeRow call after the resize
    // both work on it.
    size_t fields = source.nextRow();
    const int64_t oldRows = model.rowCount();
    const bool header = repeatsHeader(model, source);
    const int64_t firstRow = header ? oldRows : std::max<int64_t>(oldRows, 1);
    // With 5 table rows and 3 records, a repeated header gives 5 + 3 - 1 = 7 rows and the other
    // two records land in rows 5 and 6; without one there are 8 rows. An empty table starts at row
    // 1, leaving row 0 as the system row.
    const int64_t rows = firstRow + records - (header ? 1 : 0);
    if (rows > INT32_MAX || fields >= static_cast<size_t>(INT32_MAX)) return false;
    model.resize(static_cast<int32_t>(rows), std::max<int32_t>(model.colCount(), static_cast<int32_t>(fields + 1)));

    std::u16string text;
    int64_t row = firstRow;
    if (!header) source.storeRow(model, static_cast<int32_t>(row++), text);
    const int64_t span = progressTo - progressFrom;
    // One progress step per this many records: 990 records over a span of 99 give 10. It stays 0,
    // meaning no intermediate steps, when there are fewer records than the span or when the span
    // itself is 0, as happens when appendFiles shares 100 between more than 100 paths.
    const int64_t step = span > 0 ? records / span : 0;
    int64_t progress = progressFrom + 1;
    int64_t read = 1;
    while (source.hasMoreRows()) {
        fields = source.nextRow();
        // A file that grew since it was counted: its further records are left out rather than
        // written past the rows made for it.
        if (row >= model.rowCount()) break;
        if (fields >= static_cast<size_t>(INT32_MAX)) return false;
        // Field i goes to column i + 1, so a record of 5 fields needs 6 columns. Later records may
        // be wider than the first, and the table widens as they arrive.
        if (static_cast<int64_t>(fields) >= model.colCount())
            model.resize(model.rowCount(), static_cast<int32_t>(fields + 1));
        source.storeRow(model, static_cast<int32_t>(row++), text);
        if (step > 0 && ++read % step == 0) model.reportProgressStep(progress++);
    }
    if (row < model.rowCount()) model.resize(static_cast<int32_t>(row), model.colCount());  // it shrank
    model.reportProgress(progressTo);
    return true;
}

// A native file's text pool: key → the stored bytes without their reference count.
using FileTexts = std::unordered_map<TextKey, std::string>;

// Reads the pool the way opening the file does, with the same checks: false when it is damaged.
bool readFileTexts(FILE* file, const NativeLayout& layout, int64_t fileBytes, FileTexts& texts) {
    if (!platform::seekTo(file, layout.poolOffset)) return false;
    return readNativePool(file, layout.poolOffset, fileBytes, [&](TextKey key, const char* stored, uint64_t length) {
        // Entries of 8 bytes or fewer become an empty text instead of letting the unsigned
        // subtraction wrap. A key that occurs twice keeps its last text.
        texts[key].assign(stored, length > kReferenceCountBytes ? length - kReferenceCountBytes : 0);
    });
}

// Copies a row of the file into a table row, each text interned again from the file's own pool.
void copyNativeRow(Table& model, int32_t row, const std::vector<CellRecord>& records, const FileTexts& texts) {
    // The record in column 0 is passed on without a text lookup. A text key absent from the file's
    // pool is passed with an empty text.
    for (size_t c = 0; c < records.size(); ++c) {
        const CellRecord& record = records[c];
        std::string_view text;
        if (c != 0 && record.holdsText()) {
            auto found = texts.find(record.key());
            if (found != texts.end()) text = found->second;
        }
        model.setCellRecord(row, static_cast<int32_t>(c), record, text);
    }
}

bool appendNative(Table& model, const std::u16string& path, int64_t progressFrom, int64_t progressTo) {
    std::unique_ptr<FILE, FileCloser> file(platform::openFile(path, "rb"));
    if (!file) return false;
    model.reportProgress(progressFrom);
    const int64_t fileBytes = platform::fileSize(file.get());
    TableHeader header;
    NativeLayout layout;
    if (!readNativeHeader(file.get(), header) || !findNativeLayout(header, fileBytes, layout)) return false;
    const uint64_t fileRows = layout.rows, fileCols = layout.cols;
    if (fileRows <= 1 || fileCols <= 1) {  // no data rows or columns: nothing to add
        model.reportProgress(progressTo);
        return true;
    }
    const uint64_t rowBytes = layout.rowBytes;
    FileTexts texts;
    // The whole pool is read before the table is touched, so a damaged pool leaves the table
    // unchanged.
    if (!readFileTexts(file.get(), layout, fileBytes, texts)) return false;
    model.reportProgress(progressFrom + (progressTo - progressFrom) / 6);

    // One row buffer, overwritten by each readRow call. It relies on rowBytes being no more than
    // fileCols records take.
    std::vector<CellRecord> records(fileCols);
    auto readRow = [&](uint64_t r) {
        return platform::seekTo(file.get(), kNativeHeaderBytes + static_cast<int64_t>(r * rowBytes)) &&
               std::fread(records.data(), 1, rowBytes, file.get()) == rowBytes;
    };
    if (!readRow(1)) return false;
    const int32_t cols = model.colCount();
    // Unlike repeatsHeader, this compares the stored records byte for byte, column 0 included, and
    // not the texts. The column counts must agree first, so that both rows span rowBytes.
    const bool sameHeader = static_cast<uint64_t>(cols) == fileCols && !model.isRowBlank() &&
                            std::memcmp(&model.cellAt(1, 0), records.data(), rowBytes) == 0;
    const int64_t oldRows = std::max(model.rowCount(), 1);  // an empty table gets its system row
    // The file's system row is never copied, and a repeated header is dropped too: 5 table rows
    // and 4 file rows give 7 with the same header, 8 otherwise.
    const int64_t rows = oldRows + static_cast<int64_t>(fileRows) - (sameHeader ? 2 : 1);
    if (rows > INT32_MAX) return false;
    model.resize(static_cast<int32_t>(rows), static_cast<int32_t>(std::max<uint64_t>(cols, fileCols)));
    int64_t row = oldRows;
    // The buffer still holds file row 1 here; the loop's first read replaces it.
    if (!sameHeader) copyNativeRow(model, static_cast<int32_t>(row++), records, texts);
    const uint64_t tenth = fileRows / 10;
    int64_t progress = progressFrom + (progressTo - progressFrom) / 6;
    for (uint64_t r = 2; r < fileRows; ++r) {
        if (!readRow(r)) return false;
        copyNativeRow(model, static_cast<int32_t>(row++), records, texts);
        if (tenth != 0 && r % tenth == 0) model.reportProgressStep(++progress);
    }
    model.reportProgress(progressTo);
    return true;
}
}  // namespace

bool appendFile(Table& model, const std::u16string& path, int64_t progressFrom, int64_t progressTo,
                FILE* timingOutput) {
    // Any kind other than native or workbook is read as delimited text, with the separator chosen
    // by its kind.
    switch (const FileKind kind = fileKind(path)) {
        case FileKindNative: return appendNative(model, path, progressFrom, progressTo);
        case FileKindWorkbook: {
            WorkbookRowSource sheet;
            return sheet.open(path) && appendRows(model, sheet, progressFrom, progressTo);
        }
        default: {
            DelimitedRowSource records(timingOutput);
            return records.open(path, separatorFor(kind)) && appendRows(model, records, progressFrom, progressTo);
        }
    }
}

std::vector<std::u16string> appendFiles(Table& model, const std::vector<std::u16string>& paths, FILE* timingOutput) {
    std::vector<std::u16string> failed;
    if (paths.empty()) return failed;
    // Three paths get 33 each: 0 to 33, 33 to 66, 66 to 99. The empty list has already returned,
    // so the division is never by zero.
    const int64_t step = paths.size() == 1 ? 99 : 100 / static_cast<int64_t>(paths.size());
    int64_t progress = 0;
    for (const std::u16string& path : paths) {
        // A failure does not stop the later files, and its share of the progress is still used up.
        // Starting from an empty table, the first file's header becomes row 1, and later files are
        // compared with it.
        if (!appendFile(model, path, progress, progress + step, timingOutput)) failed.push_back(path);
        progress += step;
    }
    return failed;
}

std::u16string appendFailureMessage(const std::vector<std::u16string>& failed, size_t chosen) {
    std::u16string message = uiText(u"打开文件失败：");
    for (const std::u16string& path : failed) {
        message += path;
        // The separator depends on how many files were chosen, not on how many failed: one failure
        // out of three still ends in ";".
        if (chosen > 1) message += u';';
    }
    return message;
}
