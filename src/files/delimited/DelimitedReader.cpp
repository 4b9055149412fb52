// Reading a delimited file into the table on one thread, or in two parts with a helper thread.
#include "files/delimited/DelimitedReader.h"

#include "files/delimited/SecondHalfReader.h"

#include "files/delimited/PendingRows.h"
#include "files/delimited/RecordCounting.h"
#include "files/delimited/RecordSource.h"
#include "files/delimited/SecondHalfReader.h"
#include "model/LongWork.h"
#include "model/Table.h"
#include "model/NumberText.h"
#include "model/SecondThread.h"
#include "model/TextKeyCache.h"
#include "model/TextTally.h"
#include "platform/FileIdentity.h"
#include "platform/Utf.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

// Numbers are recognised on the raw units: a number is ASCII in every encoding, and anything else
// decodes to text anyway.
void storeRecord(Table& model, RecordSource& source, int32_t row, std::u16string& text) {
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

TextFileFormat textFormatOf(const RecordSource& source, bool finalLineEnd, char16_t kindSeparator) {
    TextFileFormat format{source.textEncoding(), source.lastLineEnd() == LineEnd::CarriageReturnLineFeed, finalLineEnd};
    format.separator = source.separator();
    format.kindSeparator = kindSeparator;
    format.quoteAll = source.allFieldsQuoted();
    format.strayByte = source.strayByte();
    return format;
}

void noteRecordPlace(Table& model, int32_t row, int64_t start, const RecordSource& source) {
    model.source().setRow(row, RecordPlace::pack(start, source.position() - start));
}

void startSourceMap(Table& model, const std::u16string& path, const std::optional<FileIdentity>& identity) {
    if (!identity) return;
    model.source().start(path, *identity, model.rowCount(), model.colCount());
    model.source().setFormat(model.textFormat());
}

void finishSourceMap(Table& model, const std::optional<FileIdentity>& identity) {
    SourceMap& map = model.source();
    if (!map.active()) return;
    // The file changed while it was read: its bytes are no longer the table's.
    if (!identity || identifyFile(map.path()) != identity) {
        map.clear();
        return;
    }
    map.setColumnsInPlace(model.colCount());
}

namespace {
// Makes an empty record a number's when the bytes are one.
bool numberRecord(std::string_view bytes, CellRecord& record) {
    int64_t integer;
    double real;
    switch (parseNumber(bytes, integer, real)) {
        case NumberClass::Integer:
            record.setKind(CellKind::Integer);
            record.setInteger(integer);
            return true;
        case NumberClass::Decimal:
            record.setKind(CellKind::Real);
            record.setReal(real);
            return true;
        case NumberClass::Text: break;
    }
    return false;
}

// Stores records in the rows of a table being loaded, each row still empty. Numbers are recognised
// on the raw units: a number is ASCII in every encoding, and anything else decodes to text anyway.
// Short texts met before are found by their bytes in a cache of keys, and the references they
// gather go to the pool when the storer is done (or destroyed, whatever ended the load: a table
// that was cleared meanwhile no longer has those keys, and nothing was interned since).
class RecordStorer {
public:
    explicit RecordStorer(Table& model) : mModel(model) {}
    RecordStorer(const RecordStorer&) = delete;
    RecordStorer& operator=(const RecordStorer&) = delete;
    // Rows still waiting are not written: whatever ended the load early leaves them empty.
    ~RecordStorer() { handOverUses(); }

    void store(RecordSource& source, int32_t row) {
        if (row == kLastQuotingRow) noteQuoting(source);
        if (source.isWide()) {
            storeWide(source, row);
            return;
        }
        addBytes(source, row);
        if (mPending.full()) flush(source);
    }
    // Writes the 8-bit rows that still wait for their texts (source: the one they came from).
    void flush(const RecordSource& source) {
        for (const PendingRows::Text& text : mPending.texts())
            if (text.firstKey != 0) mModel.prefetchTextEntry(text.firstKey);
        mPending.flush(mModel, [&](size_t t, const PendingRows::Text& text) { return keyOf(source, t, text); });
    }
    // Writes the rows still waiting and hands the references counted in the cache to the pool.
    void finish(const RecordSource& source) {
        flush(source);
        handOverUses();
    }

private:
    // The first record (a header) and the one after it tell whether the file quotes every field.
    static constexpr int32_t kLastQuotingRow = 2;
    void noteQuoting(const RecordSource& source) {
        if (source.allFieldsQuoted() || !mModel.textFormat().quoteAll) return;
        TextFileFormat format = mModel.textFormat();
        format.quoteAll = false;
        mModel.setTextFormat(format);
    }

    void handOverUses() {
        mKnown.drainUses([this](TextKey key, uint64_t references) { mModel.addTextReferences(key, references); });
    }

    // An 8-bit record joins the waiting rows with its numbers set; the slots of its texts are asked
    // for (in the cache of short texts, or in the pool).
    void addBytes(const RecordSource& source, int32_t row) {
        const size_t n = source.fieldCount();
        CellRecord* cells = mPending.beginRow(row, n);
        for (size_t i = 0; i < n; ++i) {
            std::string_view bytes = source.fieldBytes(i);
            if (numberRecord(bytes, cells[i]) || bytes.empty()) continue;  // a number, or an empty cell
            if (bytes.size() <= TextKeyCache::kMaxBytes) {
                const uint64_t hash = TextTally::hashOf(bytes);
                mKnown.prefetch(hash);
                mPending.addText(i, bytes, hash, 0);
            } else {
                const TextKey firstKey = firstKeyOf(source, mPending.texts().size(), bytes);
                mModel.prefetchText(firstKey);
                mPending.addText(i, bytes, 0, firstKey);
            }
        }
        mPending.endRow();
    }

    // The key of waiting text t, interned when neither the cache nor the pool has it yet.
    TextKey keyOf(const RecordSource& source, size_t t, const PendingRows::Text& text) {
        const std::string_view bytes = mPending.bytesOf(text);
        if (text.firstKey != 0) return intern(t, bytes, text.firstKey);
        TextKey key = mKnown.find(bytes, text.hash);
        if (key == 0) {
            key = intern(t, bytes, firstKeyOf(source, t, bytes));
            mKnown.keep(bytes, text.hash, key);
        }
        return key;
    }

    // The first key of waiting text t, whose bytes are given; a text that is not ASCII is decoded
    // into mDecoded[t] on the way (ASCII reads the same in UTF-8 and every ANSI code page).
    TextKey firstKeyOf(const RecordSource& source, size_t t, std::string_view bytes) {
        if (isAscii(bytes)) return asciiFirstKey(bytes.data(), bytes.size());
        if (mDecoded.size() <= t) mDecoded.resize(t + 1);
        source.decodeBytes(bytes, mDecoded[t]);
        return ::firstKeyOf(mDecoded[t]);
    }
    // Interns waiting text t with one reference, after firstKeyOf.
    TextKey intern(size_t t, std::string_view bytes, TextKey firstKey) {
        return isAscii(bytes) ? mModel.internAsciiText(firstKey, bytes) : mModel.internText(firstKey, mDecoded[t]);
    }

    void storeWide(RecordSource& source, int32_t row) {
        for (size_t i = 0, n = source.fieldCount(); i < n; ++i) {
            source.fieldText(i, mText);
            mModel.setValueText(row, static_cast<int32_t>(i + 1), std::u16string_view(mText));
        }
    }

    Table& mModel;
    TextKeyCache mKnown;
    PendingRows mPending;
    std::vector<std::u16string> mDecoded;  // by waiting text
    std::u16string mText;
};

// Room for row `row` when the file holds more records than were counted (it changed between the two
// passes): half as many rows again, within the 32-bit row numbers.
void makeRoomForRow(Table& model, int32_t row) {
    if (row < model.rowCount()) return;
    const int64_t wanted = std::max<int64_t>(int64_t(row) + 1, int64_t(model.rowCount()) * 3 / 2);
    model.resize(static_cast<int32_t>(std::min<int64_t>(wanted, INT32_MAX)), model.colCount());
}

// A record has more fields than a table has columns.
bool tooWide(size_t fields) { return fields >= static_cast<size_t>(INT32_MAX); }

// What a helper thread made of the second part of a file: rows [firstRow, nextRow) filled, their
// texts numbered by its tally; the record that would have gone in nextRow starts at nextOffset.
struct HelperPart {
    int32_t firstRow = 0;
    int32_t nextRow = 0;
    int64_t nextOffset = 0;
    bool reachedEnd = false;
    // The last record it read ended with a line end (not at the file's end inside a quote).
    bool lastRecordEnded = true;
    TextTally texts;
};

// The helper: reads records from `offset` into rows from part.firstRow on, as long as they fit the
// table as it was made (a wider record, or more records than counted, stop it: the main thread,
// which alone may reshape the table, goes on from there) and `stop` is not set.
void readSecondPart(Table& model, const std::u16string& path, const RecordSource& settled, int64_t offset,
                    size_t bufferUnits, const std::atomic<bool>& stop, HelperPart& part) {
    part.nextRow = part.firstRow;
    part.nextOffset = offset;
    RecordSource source;
    if (!source.openAt(path, settled, offset, bufferUnits)) return;
    // Rows wait a little for their texts' numbers, as the main thread's wait for their keys.
    PendingRows pending;
    auto flush = [&] {
        pending.flush(model, [&](size_t, const PendingRows::Text& text) {
            return uint64_t(part.texts.add(pending.bytesOf(text), text.hash)) + 1;
        });
    };
    const size_t columns = static_cast<size_t>(model.colCount());
    while (!stop.load(std::memory_order_relaxed)) {
        part.nextOffset = source.position();
        if (!source.hasMoreRecords()) {
            part.reachedEnd = true;
            break;
        }
        if (part.nextRow >= model.rowCount()) break;
        const size_t fields = source.nextRawRecord();
        if (fields >= columns) break;
        part.lastRecordEnded = source.lastLineEnd() != LineEnd::None;
        noteRecordPlace(model, part.nextRow, part.nextOffset, source);
        CellRecord* cells = pending.beginRow(part.nextRow++, fields);
        for (size_t i = 0; i < fields; ++i) {
            std::string_view bytes = source.fieldBytes(i);
            if (numberRecord(bytes, cells[i]) || bytes.empty()) continue;
            const uint64_t hash = TextTally::hashOf(bytes);
            part.texts.prefetch(hash);
            pending.addText(i, bytes, hash, 0);
        }
        pending.endRow();
        if (pending.full()) flush();
    }
    flush();
}

// The first keys of the helper's texts [from, to) that are ASCII, 0 for the others: the hash over
// every character is the part of handing texts to the pool that two threads can share.
void findAsciiFirstKeys(const TextTally& texts, std::vector<TextKey>& keys, uint32_t from, uint32_t to) {
    for (uint32_t n = from; n < to; ++n) {
        const std::string_view bytes = texts.bytes(n);
        keys[n] = isAscii(bytes) ? asciiFirstKey(bytes.data(), bytes.size()) : 0;
    }
}

// Runs work(from, to) over [0, count) in two halves at once, or on this thread alone when no
// second thread is to be had.
template <class Work>
void inTwoHalves(uint32_t count, Work work) {
    const uint32_t middle = count / 2;
    second_thread::runBoth([&] { work(0, middle); }, [&] { work(middle, count); });
}

// Hands the helper's texts to the pool, in the order the single-threaded reader would have met
// them (after every text of the first part), and gives its rows their keys.
void takeOverTexts(Table& model, const RecordSource& source, const HelperPart& part) {
    const uint32_t count = static_cast<uint32_t>(part.texts.size());
    // keys[n] holds text n's first key until it is interned, then its key.
    std::vector<TextKey> keys(count);
    inTwoHalves(count, [&](uint32_t from, uint32_t to) { findAsciiFirstKeys(part.texts, keys, from, to); });
    const std::vector<uint64_t> uses = part.texts.uses();
    std::u16string text;
    // The pool's slot of a text a few ahead is asked for before this one is interned, so that the
    // waits for slots far apart in a big pool overlap.
    constexpr uint32_t kAhead = 16;
    for (uint32_t n = 0; n < count; ++n) {
        if (n + kAhead < count && keys[n + kAhead] != 0) model.prefetchText(keys[n + kAhead]);
        std::string_view bytes = part.texts.bytes(n);
        if (keys[n] != 0 || isAscii(bytes)) {  // only ASCII texts had a first key found
            keys[n] = model.internAsciiText(keys[n], bytes, uses[n]);
        } else {
            source.decodeBytes(bytes, text);
            keys[n] = model.internText(firstKeyOf(text), text, uses[n]);
        }
    }
    // The rows are disjoint and the pool stays as it is: two threads give them their keys at once.
    inTwoHalves(static_cast<uint32_t>(part.nextRow - part.firstRow), [&](uint32_t from, uint32_t to) {
        model.resolveTextNumbers(part.firstRow + int32_t(from), part.firstRow + int32_t(to), keys);
    });
}

// Below these a helper thread costs more to start and join than it saves (DelimitedReadOptions'
// threads = 2 takes one anyway).
constexpr int64_t kSplitFromRecords = 200000;

// Whether to read in two parts: a file of many records on a machine with a second core, or any
// file when asked for two threads.
bool worthSplitting(const DelimitedReadOptions& options, const RecordSource& source, int64_t records) {
    if (options.threads == 1 || source.isWide()) return false;
    if (options.threads >= 2) return true;
    return records >= kSplitFromRecords && std::thread::hardware_concurrency() >= 2;
}

// Steps of the progress report while the rows fill: 10 to 99 over the records. The stop request is
// looked at with each report: rowDone is false when the read is to stop.
class RowProgress {
public:
    RowProgress(Table& model, const LongWork& work, int64_t records)
        : mModel(model), mWork(work), mStep(records / 90) {}
    bool rowDone(int32_t row) {
        if (mStep <= 0 || row % mStep != 0) return true;
        mModel.reportProgressStep(mProgress++);
        return !mWork.stopped();
    }

private:
    Table& mModel;
    const LongWork& mWork;
    int64_t mStep;
    int64_t mProgress = 10;
};

// This thread's part of a split read: the records after the first one, up to the boundary where
// the helper started, into the rows up to lastRow. It stops before a record wider than the table
// (only once the helper is done may the table change shape), and when the read is to stop. Returns
// the last row filled; `aligned` tells that it ended exactly at the boundary and the row before the
// helper's first.
int32_t readFirstPart(Table& model, RecordSource& source, RecordStorer& storer, int64_t boundary,
                      int32_t lastRow, RowProgress& progress, bool& aligned) {
    aligned = false;
    int32_t row = 1;
    while (source.hasMoreRecords()) {
        const int64_t at = source.position();
        if (at >= boundary || row == lastRow) {
            aligned = at == boundary && row == lastRow;
            return row;
        }
        if (static_cast<int64_t>(source.nextRawRecord()) >= model.colCount()) {
            source.seek(at);  // read again once the table may widen
            return row;
        }
        noteRecordPlace(model, ++row, at, source);
        storer.store(source, row);
        if (!progress.rowDone(row)) return row;
    }
    return row;
}

// Reads the records after the first in two parts at once: a helper thread from the boundary that
// the counting pass found past the middle, this thread up to it. Returns the last row filled; the
// source is left where the records not yet read begin (anything the helper could not take: a wider
// record, more records than counted, or everything after the boundary when this thread found the
// file other than counted). lastRecordEnded tells how the last record read ended.
int32_t readInTwoParts(Table& model, const std::u16string& path, RecordSource& source, RecordStorer& storer,
                       size_t bufferUnits, int64_t boundary, int64_t boundaryRecord, RowProgress& progress,
                       bool& lastRecordEnded) {
    HelperPart part;
    part.firstRow = static_cast<int32_t>(boundaryRecord + 1);
    std::atomic<bool> stop{false};
    bool helperFailed = false;
    std::thread helper([&] {
        try {
            readSecondPart(model, path, source, boundary, bufferUnits, stop, part);
        } catch (...) {
            helperFailed = true;  // out of memory: this thread reads its part again
        }
    });
    // However this thread leaves, the helper is stopped and joined first.
    struct Joiner {
        std::thread& thread;
        std::atomic<bool>& stop;
        ~Joiner() {
            stop = true;
            if (thread.joinable()) thread.join();
        }
    } joiner{helper, stop};
    bool aligned = false;
    int32_t row = readFirstPart(model, source, storer, boundary, part.firstRow - 1, progress, aligned);
    storer.flush(source);  // every text of this part is in the pool before the helper's
    lastRecordEnded = source.lastLineEnd() != LineEnd::None;
    if (!aligned) stop = true;
    helper.join();
    if (!aligned || helperFailed) {
        model.forgetRows(part.firstRow, part.nextRow);
        return row;
    }
    try {
        takeOverTexts(model, source, part);
    } catch (...) {
        model.forgetRows(part.firstRow, part.nextRow);  // no half-resolved rows
        throw;
    }
    source.seek(part.nextOffset);
    if (part.nextRow > part.firstRow) lastRecordEnded = part.lastRecordEnded;
    return part.nextRow - 1;
}
}  // namespace

bool readDelimited(Table& model, const std::u16string& path, char16_t separator, size_t bufferUnits) {
    DelimitedReadOptions options;
    options.bufferUnits = bufferUnits;
    return readDelimited(model, path, separator, options);
}

bool readDelimited(Table& model, const std::u16string& path, char16_t separator,
                   const DelimitedReadOptions& options) {
    const size_t bufferUnits = options.bufferUnits;
    LongWork work(model);
    const std::optional<FileIdentity> identity = identifyFile(path);
    RecordSource source;
    if (!source.open(path, separator, bufferUnits ? bufferUnits : RecordSource::kRecordUnits, bufferUnits))
        return false;
    if (options.byteEncoding) source.fixByteEncoding(*options.byteEncoding);

    model.reportProgress(0);
    // 100 tells the progress listener that the work is over, whatever its outcome.
    auto fail = [&model](bool cleared) {
        if (cleared) model.clear();  // part of a file would lose the rest on the next save
        model.reportProgress(100);
        return false;
    };
    std::vector<std::u16string> first;
    source.readFirstRecord(first);
    // The count also settles UTF-8 or ANSI.
    const int64_t records = worthSecondHalf(options.threads, source)
                                ? countRecordsInTwoParts(source, path, options.timingOutput)
                                : countRecords(source, options.timingOutput);
    const bool finalLineEnd = source.endsWithLineEnd();
    // Rows are numbered with 32 bits and row 0 is the system row: a file with more records cannot
    // be shown whole, and showing part of it would lose the rest on the next save.
    if (records >= INT32_MAX) return fail(false);
    model.reportProgress(10);
    if (work.stopped()) return fail(false);  // the count passed, the table not yet touched
    model.clear();

    if (records == 0) {  // an empty file: the table stays empty
        TextFileFormat format = textFormatOf(source, true, separator);
        model.setTextFormat(format);
        model.reportProgress(100);
        return true;
    }
    const int64_t firstStart = source.position();
    size_t fields = source.nextRawRecord();
    model.setTextFormat(textFormatOf(source, finalLineEnd, separator));
    if (tooWide(fields)) return fail(true);
    model.resize(static_cast<int32_t>(records + 1), static_cast<int32_t>(fields + 1));
    startSourceMap(model, path, identity);
    model.source().setAsciiOnly(source.sawOnlyAscii());
    noteRecordPlace(model, 1, firstStart, source);
    // A file whose last record runs into its end inside a quote has no final line end, whatever its
    // last character is: that line end belongs to the field.
    bool lastRecordEnded = source.lastLineEnd() != LineEnd::None;
    RecordStorer storer(model);
    storer.store(source, 1);

    RowProgress progress(model, work, records);
    int32_t row = 1;
    int64_t boundary = 0, boundaryRecord = 0;
    if (worthSplitting(options, source, records) && source.middleBoundary(boundary, boundaryRecord) &&
        boundaryRecord >= 2 && boundaryRecord < records)
        row = readInTwoParts(model, path, source, storer, bufferUnits, boundary, boundaryRecord, progress,
                             lastRecordEnded);
    if (work.stopped()) return fail(true);
    while (source.hasMoreRecords()) {
        // More records than were counted (the file grew between the passes) get rows of their
        // own, as far as a table has rows.
        if (row == INT32_MAX - 1) return fail(true);
        ++row;
        const int64_t start = source.position();
        fields = source.nextRawRecord();
        lastRecordEnded = source.lastLineEnd() != LineEnd::None;
        if (tooWide(fields)) return fail(true);
        makeRoomForRow(model, row);
        if (static_cast<int64_t>(fields) >= model.colCount())
            model.resize(model.rowCount(), static_cast<int32_t>(fields + 1));
        noteRecordPlace(model, row, start, source);
        storer.store(source, row);
        if (!progress.rowDone(row)) return fail(true);
    }
    // Fewer records than counted (the file changed between the passes) leave no empty rows behind.
    storer.finish(source);
    if (row + 1 != model.rowCount()) model.resize(row + 1, model.colCount());
    if (options.byteEncoding) {
        TextFileFormat format = model.textFormat();
        format.encodingChosen = true;
        model.setTextFormat(format);
        if (identity) model.source().setFormat(format);
    }
    if (!lastRecordEnded && model.textFormat().finalLineEnd) {
        TextFileFormat format = model.textFormat();
        format.finalLineEnd = false;
        model.setTextFormat(format);
        if (identity) model.source().setFormat(format);
    }
    finishSourceMap(model, identity);
    model.reportProgress(100);
    return true;
}
