// Loading one page of records, from a record mark when there is one, and saving it back in place.
#include "files/delimited/PagedFile.h"

#include "files/delimited/DelimitedReader.h"
#include "files/delimited/DelimitedWriter.h"
#include "files/delimited/RecordCounter.h"
#include "files/delimited/RecordCounting.h"
#include "model/LongWork.h"
#include "model/Table.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Rows are added as the page fills rather than all at once: a page size far beyond what the file
// holds must not cost the memory of that many rows.
constexpr int32_t kFirstRows = 65536;

void makeRoomForRow(Table& model, int32_t row, int32_t lastRow) {
    if (row < model.rowCount()) return;
    const int64_t wanted = std::max<int64_t>(int64_t(row) + 1, int64_t(model.rowCount()) * 2);
    model.resize(static_cast<int32_t>(std::min<int64_t>(wanted, int64_t(lastRow) + 1)), model.colCount());
}

// The mark to start reading record `index` from: one that a count of this very file (same path,
// same size, read with the same separator) found after the first record and at or before `index`.
const RecordMark* usableMark(const RecordMarks* marks, const std::u16string& path, const RecordSource& source,
                             int64_t index) {
    if (!marks || marks->path != path || marks->separator != source.separator() ||
        marks->fileSize != fileSizeOf(path))
        return nullptr;
    const RecordMark* mark = marks->atOrBefore(index);
    return mark && mark->record > 1 && mark->offset <= marks->fileSize ? mark : nullptr;
}

// Feeds the bytes of the file from `offset` to its end to the check, until it finds them invalid.
void checkTheRest(const std::u16string& path, int64_t offset, Utf8Check& check) {
    FILE* file = platform::openFile(path, "rb");
    if (!file) return;
    std::vector<unsigned char> chunk(1 << 16);
    if (platform::seekTo(file, offset)) {
        for (size_t n; !check.foundInvalid() && (n = std::fread(chunk.data(), 1, chunk.size(), file)) != 0;)
            check.feed(chunk.data(), n);
    }
    std::fclose(file);
}

void widenFor(Table& model, size_t fields) {
    if (static_cast<int64_t>(fields) >= model.colCount())
        model.resize(model.rowCount(), static_cast<int32_t>(fields + 1));
}
}  // namespace

bool loadPage(Table& model, const std::u16string& path, char16_t separator, bool keepHeader, int64_t startRow,
              int64_t pageSize, PageLocation& where, std::optional<SourceEncoding> encoding, const RecordMarks* marks) {
    LongWork work(model);
    const std::optional<FileIdentity> identity = identifyFile(path);
    RecordSource source;
    if (!source.open(path, separator, RecordSource::kRecordUnits, RecordSource::kScanInputUnits)) return false;
    // The first bytes of a file without a byte order mark only suggest UTF-8 or ANSI; the page must be
    // decoded, and later written back between the file's other bytes, in the encoding of the whole
    // file. Unless a count has told it, the bytes are checked on the way to the page and after it,
    // in one pass, and the page is read again in the rare file whose first bytes misled.
    const bool unmarkedBytes = !source.isWide() && source.startOffset() == 0;
    const bool checkOnTheWay = unmarkedBytes && !encoding && (!marks || marks->marks.empty());
    if (unmarkedBytes && !checkOnTheWay) {
        if (!encoding) encoding = detectEncoding(path);
        if (encoding) source.settleByteEncoding(*encoding);
    }
    startRow = std::max<int64_t>(startRow, 1);
    pageSize = std::clamp<int64_t>(pageSize, 1, kMaxPageSize);

    model.reportProgress(0);
    model.reportProgress(10);
    model.clear();
    where = PageLocation{0, 0, source.separator()};
    auto stopped = [&model] {
        model.clear();  // part of a page would lose the rest on the next save
        model.reportProgress(100);
        return false;
    };

    std::vector<std::u16string> first;
    source.readFirstRecord(first);  // settles the separator before any record is skipped
    where.separator = source.separator();
    const bool emptyFile = first.empty() && !source.hasMoreRecords();
    if (emptyFile) {
        model.setTextFormat(textFormatOf(source, true, separator));
        model.reportProgress(100);
        return true;
    }
    source.rewind();
    if (checkOnTheWay) source.checkUtf8WhileReading(true);
    const bool finalLineEnd = source.endsWithLineEnd();
    const int64_t firstStart = source.position();
    size_t fields = source.nextRawRecord();
    model.setTextFormat(textFormatOf(source, finalLineEnd, separator));

    const bool headerRow = keepHeader && startRow != 1;
    const int32_t lastRow = static_cast<int32_t>(pageSize + (headerRow ? 1 : 0));
    model.resize(std::min(lastRow, kFirstRows) + 1, static_cast<int32_t>(std::min<size_t>(fields, INT32_MAX - 1) + 1));
    startSourceMap(model, path, identity);
    std::u16string text;
    int32_t row = 1;
    if (keepHeader || startRow == 1) {
        noteRecordPlace(model, row, firstStart, source);
        storeRecord(model, source, row++, text);
    }

    // Record startRow - 1 (0-based) begins the page; the first record has been read.
    int64_t skip = startRow - 2;
    if (skip > 0) {
        if (const RecordMark* mark = usableMark(marks, path, source, startRow - 1)) {
            source.seek(mark->offset);
            skip = startRow - 1 - mark->record;
        }
    }
    if (skip > 0) skipRecordsInTwoParts(source, path, skip);
    if (work.stopped()) return stopped();
    where.startOffset = startRow == 1 ? 0 : source.byteOffset();

    const int64_t step = lastRow / 90;
    int64_t progress = 10;
    for (; row <= lastRow && source.hasMoreRecords(); ++row) {
        const int64_t start = source.position();
        fields = source.nextRawRecord();
        makeRoomForRow(model, row, lastRow);
        widenFor(model, std::min<size_t>(fields, INT32_MAX - 1));
        noteRecordPlace(model, row, start, source);
        storeRecord(model, source, row, text);
        if (step > 0 && row % step == 0) {
            model.reportProgressStep(progress++);
            if (work.stopped()) return stopped();
        }
    }
    where.endOffset = source.byteOffset();
    if (checkOnTheWay) {
        Utf8Check check = source.utf8Check();
        checkTheRest(path, source.readOffset(), check);
        const SourceEncoding whole = check.isUtf8Text() ? SourceEncoding::Utf8 : SourceEncoding::Ansi;
        if (whole != source.kind()) return loadPage(model, path, separator, keepHeader, startRow, pageSize, where, whole);
    }
    // A file that ended before the page was full leaves no empty rows behind.
    if (row != model.rowCount()) model.resize(row, model.colCount());
    finishSourceMap(model, identity);
    model.reportProgress(100);
    return true;
}


bool savePage(Table& model, const std::u16string& path, bool includeFirstRow, PageLocation& where) {
    const int64_t before = fileSizeOf(path);
    if (before < where.endOffset) return false;  // the file is no longer the one the page came from
    const int64_t tail = before - where.endOffset;
    if (!writePagedDelimited(model, path, where.separator, includeFirstRow, where.startOffset, where.endOffset))
        return false;
    const int64_t after = fileSizeOf(path);
    if (after >= tail) where.endOffset = after - tail;
    return true;
}
