// Quoting fields, encoding lines and writing the whole table, a saved page or a range of rows.
#include "files/delimited/DelimitedWriter.h"

#include "files/delimited/DelimitedLine.h"
#include "files/delimited/EncodingDetection.h"
#include "files/delimited/RecordSource.h"
#include "files/delimited/SourceCopy.h"
#include "files/SafeFile.h"
#include "files/delimited/TextFileEncoder.h"
#include "files/delimited/WrittenExtent.h"
#include "model/LongWork.h"
#include "model/Table.h"
#include "model/NumberText.h"
#include "platform/Platform.h"

#include <atomic>
#include <charconv>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <functional>
#include <memory>
#include <vector>

namespace {
constexpr size_t kCopyChunk = 524288;
constexpr int64_t kSystemCopyChunk = 64 << 20;  // small enough for a progress bar that moves
constexpr size_t kLinesPerWrite = 1 << 16;  // bytes gathered before they go to the file
// Runs of unchanged records up to this size are read into the lines; longer ones are copied by
// the system from file to file.
constexpr int64_t kSmallRunBytes = 1 << 20;

enum class Written {
    Done,
    Failed,
    NeedsUnicode,  // a text the ANSI code page cannot carry
};

// Rows this far ahead have their texts' places in the pool asked for, and half as far ahead the
// texts themselves: a large table's texts are scattered through memory, and waiting for each in
// turn would take most of the writing's time.
constexpr int32_t kRowsAhead = 8;

void prefetchTexts(const Table& model, int32_t row, int32_t end) {
    const TextPool& texts = model.texts();
    const int32_t cols = model.colCount();
    if (row + kRowsAhead < end) {
        for (int32_t c = 1; c < cols; ++c)
            if (const CellRecord& cell = model.cellAt(row + kRowsAhead, c); cell.holdsText() && cell.key())
                texts.prefetchSlot(cell.key());
    }
    if (row + kRowsAhead / 2 < end) {
        for (int32_t c = 1; c < cols; ++c)
            if (const CellRecord& cell = model.cellAt(row + kRowsAhead / 2, c); cell.holdsText() && cell.key())
                texts.prefetchEntry(cell.key());
    }
}

// Copies length bytes (or everything to the end when length < 0) from in to out in chunks, calling
// progress with the bytes copied so far after each chunk; its false answer (the save is to stop)
// ends the copy, which fails. The system copies them where it can (a multi-gigabyte head or tail of
// a paged file then never passes through this process).
bool copyBytes(FILE* in, SafeFileWriter& out, int64_t length, const std::function<bool(int64_t)>& progress) {
    std::vector<char> chunk(kCopyChunk);
    int64_t copied = 0;
    while (length < 0 || copied < length) {
        const int64_t wanted = length < 0 ? kSystemCopyChunk : std::min(kSystemCopyChunk, length - copied);
        if (const int64_t byTheSystem = out.copyFrom(in, wanted)) {
            copied += byTheSystem;
            if (!progress(copied)) return false;
            continue;
        }
        size_t want = kCopyChunk;
        if (length >= 0 && static_cast<int64_t>(want) > length - copied) want = static_cast<size_t>(length - copied);
        size_t got = std::fread(chunk.data(), 1, want, in);
        if (got == 0) return length < 0 && !std::ferror(in);
        if (!out.write(chunk.data(), got)) return false;
        copied += static_cast<int64_t>(got);
        if (!progress(copied)) return false;
    }
    return true;
}
// Where the rows a save wrote lie in the new file: the places of the table's source map once the
// new file has replaced the old.
struct NewPlaces {
    std::vector<uint64_t> rows;
    int64_t written = 0;  // bytes in the file before the rows (its head), then after each row
};

// Writes rows [first, end); the last one without its line end when lastLineEnd is false. With a
// copy of the source, runs of rows that are still their records go from file to file and changed
// rows keep their unchanged fields; `places`, when given, receives where each row now lies. A false
// answer of afterRow (the save is to stop) ends the writing, which fails.
Written writeRows(const Table& model, TextFileEncoder& encoder, SafeFileWriter& out, int32_t first, int32_t end,
                  const LineRules& rules, const std::function<bool(int32_t)>& afterRow, bool lastLineEnd = true,
                  SourceCopy* copy = nullptr, NewPlaces* places = nullptr) {
    std::string buffer;
    std::u16string scratch;
    int64_t written = places ? places->written : 0;
    int64_t runStart = -1, runEnd = -1;  // records to copy whole, after the buffer's bytes
    auto writeBuffer = [&] {
        if (!out.write(buffer)) return false;
        written += static_cast<int64_t>(buffer.size());
        buffer.clear();
        return true;
    };
    auto copyRun = [&] {
        if (runStart < 0) return true;
        const int64_t start = runStart, length = runEnd - runStart;
        runStart = runEnd = -1;
        // A few rows between edited ones: read with the rest of the lines, not copied by the
        // system one small piece at a time.
        if (length <= kSmallRunBytes) return copy->appendBytes(start, length, buffer);
        if (!writeBuffer()) return false;
        written += length;
        return platform::seekTo(copy->file(), start) && copyBytes(copy->file(), out, length, [](int64_t) { return true; });
    };
    for (int32_t r = first; r < end; ++r) {
        const int64_t rowStart = written + static_cast<int64_t>(buffer.size()) + (runStart < 0 ? 0 : runEnd - runStart);
        const bool lastRow = r + 1 == end && !lastLineEnd;
        int64_t offset = 0, length = 0;
        // A file without a line end at its end gets none after its last row either: that row is
        // put together from its fields rather than copied whole with the line end its record has.
        const bool wholeRecord = copy && copy->copiesWhole(r) && copy->recordOf(r, offset, length) &&
                                 (!lastRow || copy->lacksLineEnd(offset, length));
        std::string_view scattered;
        if (wholeRecord && copy->scatteredRecord(r, end, scattered)) {
            if (!copyRun()) return Written::Failed;
            buffer.append(scattered);
            if (copy->lacksLineEnd(offset, length) && !lastRow) encoder.appendLineEnd(buffer);
        } else if (wholeRecord) {
            if (runStart >= 0 && offset != runEnd && !copyRun()) return Written::Failed;
            if (runStart < 0) runStart = offset;
            runEnd = offset + length;
            if (copy->lacksLineEnd(offset, length) && !lastRow) {  // the file's last record, now followed by more
                if (!copyRun()) return Written::Failed;
                encoder.appendLineEnd(buffer);
            }
        } else {
            if (!copyRun()) return Written::Failed;
            prefetchTexts(model, r, end);
            const bool appended = copy && RecordPlace::isRecord(model.source().row(r))
                                      ? copy->appendChangedRow(r, lastRow, rules, encoder, scratch, buffer)
                                      : appendDelimitedLine(model, r, rules, encoder, scratch, buffer, !lastRow);
            if (!appended) return Written::NeedsUnicode;
        }
        if (places) {
            const int64_t rowEnd = written + static_cast<int64_t>(buffer.size()) + (runStart < 0 ? 0 : runEnd - runStart);
            places->rows[static_cast<size_t>(r)] = RecordPlace::pack(rowStart, rowEnd - rowStart);
        }
        if (buffer.size() >= kLinesPerWrite && runStart < 0 && !writeBuffer()) return Written::Failed;
        if (afterRow && !afterRow(r)) return Written::Failed;
    }
    if (!copyRun() || !writeBuffer()) return Written::Failed;
    if (places) places->written = written;
    return Written::Done;
}

// The first rows of a page, made into bytes on a thread of their own while the page's save copies
// the file's head (for a page far into a large file the copy takes the longest): no more than
// kRowsAheadBytes, and none once the copy is done. The save writes them and makes the rest itself.
constexpr size_t kRowsAheadBytes = 64 << 20;

struct RowsAhead {
    std::string bytes;
    int32_t end = 0;  // the rows before it are in bytes
    bool failed = false;  // a text the encoding cannot carry, or no memory
    std::atomic<bool> stop{false};

    void make(const Table& model, TextFileEncoder& encoder, int32_t first, int32_t rows, const LineRules& rules,
              bool lastLineEnd) {
        end = first;
        try {
            std::u16string quoted;
            for (int32_t r = first; r < rows && !stop.load(std::memory_order_relaxed) && bytes.size() < kRowsAheadBytes;
                 ++r) {
                prefetchTexts(model, r, rows);
                if (!appendDelimitedLine(model, r, rules, encoder, quoted, bytes, lastLineEnd || r + 1 < rows)) {
                    failed = true;
                    return;
                }
                end = r + 1;
            }
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    }
};

// Writes a whole file through `body` in the table's text format. ANSI text that the code page cannot
// carry, or whose bytes a reader would misread as UTF-8, is written again from the start as UTF-8
// with a byte order mark: the common table is written in one pass, and only one that needs it pays
// for a second. `unicode`, when given, tells whether that happened.
bool writeWholeFile(const TextFileFormat& format, SafeFileWriter& out,
                    const std::function<Written(TextFileEncoder&)>& body, bool* wroteUnicode = nullptr,
                    AnsiShortfall shortfall = AnsiShortfall::WriteUtf8Bom, bool* lacksCharacters = nullptr) {
    auto pass = [&](TextFileEncoder& encoder) {
        if (!out.write(encoder.byteOrderMark())) return Written::Failed;
        const Written result = body(encoder);
        // ANSI the user chose stays ANSI, even where a reader would guess UTF-8.
        const bool misread = encoder.misreadAsUtf8() && !format.encodingChosen;
        return result == Written::Done && misread ? Written::NeedsUnicode : result;
    };
    TextFileEncoder encoder(format);
    Written result = pass(encoder);
    if (wroteUnicode) *wroteUnicode = false;
    if (result == Written::NeedsUnicode && shortfall == AnsiShortfall::Fail) {
        if (lacksCharacters) *lacksCharacters = true;
        return false;
    }
    if (result == Written::NeedsUnicode && out.restart()) {
        TextFileFormat unicodeFormat = format;
        unicodeFormat.encoding = TextFileEncoding::Utf8Bom;
        TextFileEncoder unicode(unicodeFormat);
        result = pass(unicode);
        if (wroteUnicode) *wroteUnicode = true;
    }
    return result == Written::Done;
}

// Bytes copied from an ANSI file pass by the encoder's check: when it saw nothing that keeps the
// file from reading as UTF-8, the written file itself is looked at (a file whose only non-UTF-8
// bytes were in rows since deleted would otherwise read back as other text). A file of ASCII alone
// copied from an ASCII file cannot be misread.
bool wouldReadAsUtf8(SafeFileWriter& out, const TextFileEncoder& encoder, bool copiedAscii) {
    if (encoder.format().encoding != TextFileEncoding::Ansi || encoder.wroteNonUtf8()) return false;
    if (encoder.format().encodingChosen) return false;
    if (copiedAscii && !encoder.wroteNonAscii()) return false;
    return out.flush() && detectEncoding(out.temporaryPath()) == SourceEncoding::Utf8;
}

// The table's source map follows a save that wrote every row with its place: it now maps the new file.
void followSave(Table& model, const std::u16string& path, char16_t separator, NewPlaces& places, bool asciiOnly,
                int32_t fields) {
    const std::optional<FileIdentity> identity = identifyFile(path);
    TextFileFormat format = model.textFormat();
    format.separator = separator;
    if (format.kindSeparator == 0) format.kindSeparator = separator;
    model.setTextFormat(format);
    if (!identity) {
        model.source().clear();
        return;
    }
    model.source().follow(path, *identity, std::move(places.rows), model.colCount(), fields);
    model.source().setFormat(format);
    model.source().setAsciiOnly(asciiOnly);
}

// The report every `step` rows (none for a step of 0), moving `progress` on by `increment`, after
// which the stop request is looked at: false when the save is to stop.
bool reportRow(const Table& model, const LongWork& work, int32_t row, int32_t step, int64_t& progress,
               int64_t increment = 1) {
    if (step == 0 || row % step != 0) return true;
    model.reportProgressStep(progress);
    progress += increment;
    return !work.stopped();
}
}  // namespace

bool writeDelimited(Table& model, const std::u16string& path, char16_t separator, AnsiShortfall shortfall,
                    bool* lacksCharacters) {
    LongWork work(model);
    SafeFileWriter out(path, &model.workStop());
    if (!out.open()) return false;
    model.reportProgress(0);
    const int32_t rows = model.rowCount();
    const WrittenExtent extent = writtenExtent(model);
    const int32_t end = extent.lastRow + 1;
    const int32_t step = end / 100;
    NewPlaces places;
    bool unicode = false;
    bool asciiOnly = false;  // the file written holds ASCII alone
    LineRules rules = lineRulesFor(model, separator, path);
    rules.lastColumn = extent.lastColumn;
    const bool ok = writeWholeFile(model.textFormat(), out, [&](TextFileEncoder& encoder) {
        int64_t progress = 1;
        std::unique_ptr<SourceCopy> copy = SourceCopy::open(model, encoder, separator);
        places.rows.assign(static_cast<size_t>(rows), RecordPlace::kNone);
        places.written = static_cast<int64_t>(encoder.byteOrderMark().size());
        Written result = writeRows(
            model, encoder, out, 1, end, rules, [&](int32_t r) { return reportRow(model, work, r, step, progress); },
            model.textFormat().finalLineEnd, copy.get(), &places);
        const int16_t stray = model.textFormat().strayByte;
        if (result == Written::Done && stray >= 0 && encoder.isWide()) {
            const char byte = static_cast<char>(stray);
            if (!out.write(&byte, 1)) result = Written::Failed;
        }
        const bool copiedAscii = !copy || model.source().asciiOnly();
        if (result == Written::Done && copy && wouldReadAsUtf8(out, encoder, copiedAscii))
            result = Written::NeedsUnicode;
        asciiOnly = copiedAscii && !encoder.wroteNonAscii() && encoder.byteOrderMark().empty() && !encoder.isWide();
        return result;
    }, &unicode, shortfall, lacksCharacters) && out.commit();
    if (ok && !unicode)
        followSave(model, path, separator, places, asciiOnly, extent.lastColumn);
    else if (ok)
        model.source().clear();  // written in another encoding than the table's
    model.reportProgress(100);
    return ok;
}

bool writePagedDelimited(Table& model, const std::u16string& path, char16_t separator, bool includeFirstRow,
                         int64_t headBytes, int64_t tailOffset) {
    LongWork work(model);
    // The target is checked before it is read: opening a pipe or a device to read could block.
    SafeFileWriter out(path, &model.workStop());
    if (!out.open()) return false;
    FILE* large = platform::openFile(out.replacedPath(), "rb");
    if (!large) return false;
    model.reportProgress(0);
    // The head copied from the file carries its byte order mark; a page at the very start does not.
    TextFileEncoder encoder(model.textFormat());
    bool ok = headBytes > 0 || out.write(encoder.byteOrderMark());
    const int64_t size = platform::fileSize(large);
    // A page that ends the file ends it the way the file did. A stray byte after the last whole unit
    // of a UTF-16 file is no record: it is copied as it is, after a page that still ends the file.
    const TextFileEncoding encoding = model.textFormat().encoding;
    const int64_t unit = encoding == TextFileEncoding::Utf16Le || encoding == TextFileEncoding::Utf16Be ? 2 : 1;
    const bool lastLineEnd = size - tailOffset >= unit || model.textFormat().finalLineEnd;
    const int32_t first = includeFirstRow ? 1 : 2;
    const int32_t rows = model.rowCount();
    // Rows still as they were are copied from the file; the rows are made ahead only without a copy.
    std::unique_ptr<SourceCopy> copy = SourceCopy::open(model, encoder, separator);
    RowsAhead ahead;
    ahead.end = first;
    const LineRules rules = lineRulesFor(model, separator, path);
    auto makeAhead = [&] { ahead.make(model, encoder, first, rows, rules, lastLineEnd); };
    std::thread aheadMaker;
    if (!copy) {
        try {
            aheadMaker = std::thread(makeAhead);
        } catch (const std::system_error&) {
            ahead.end = first;  // no thread to be had: this thread makes every row
        }
    }
    ok = ok && copyBytes(large, out, headBytes, [&](int64_t copied) {
             if (headBytes > 0) model.reportProgressStep(copied * 20 / headBytes);
             return !work.stopped();
         });
    ahead.stop = true;
    if (aheadMaker.joinable()) aheadMaker.join();
    if (ok) model.reportProgress(20);
    NewPlaces places;
    places.written = std::max<int64_t>(headBytes, 0) + static_cast<int64_t>(headBytes > 0 ? 0 : encoder.byteOrderMark().size());
    // Rows put after the file's last line, which has no line end (a page past the end that the user
    // filled), start on a line of their own rather than run on from that line.
    if (ok && headBytes > 0 && size - headBytes < unit && !model.textFormat().finalLineEnd && first < rows) {
        std::string lineEnd;
        encoder.appendLineEnd(lineEnd);
        ok = out.write(lineEnd);
        places.written += static_cast<int64_t>(lineEnd.size());
    }
    ok = ok && !ahead.failed && out.write(ahead.bytes);
    const bool placesKnown = ahead.end == first;
    if (placesKnown) {
        places.rows.resize(static_cast<size_t>(rows));
        for (int32_t r = 0; r < first; ++r) places.rows[static_cast<size_t>(r)] = model.source().row(r);
    }
    const int32_t step = rows / 60;
    int64_t progress = 21;
    ok = ok && writeRows(
                   model, encoder, out, ahead.end, rows, rules,
                   [&](int32_t r) { return reportRow(model, work, r, step, progress); }, lastLineEnd, copy.get(),
                   placesKnown ? &places : nullptr) == Written::Done;
    if (ok) model.reportProgress(80);

    const int64_t perStep = (size - tailOffset) / 20;
    ok = ok && platform::seekTo(large, tailOffset) && copyBytes(large, out, -1, [&](int64_t copied) {
             if (perStep > 0) model.reportProgressStep(80 + copied / perStep);
             return !work.stopped();
         });
    // A page whose new text reads as UTF-8 would make the whole file read so next time, and change
    // the text outside the page: refused like a character the code page lacks. (The rest of a large
    // file is not read again for it.)
    ok = ok && !encoder.misreadAsUtf8();
    if (copy) copy->close();
    // Where the system allows it, the old file stays open until it has been replaced and is let go
    // on a thread of its own: freeing gigabytes and their cache takes a while the user need not
    // wait for. Elsewhere it must be closed before it can be replaced.
    if (!platform::canReplaceOpenFiles()) {
        std::fclose(large);
        large = nullptr;
    }
    ok = ok && out.commit();
    if (large) platform::closeInBackground(large);
    if (ok && placesKnown)
        followSave(model, path, separator, places, false, model.colCount() - 1);
    else if (ok)
        model.source().clear();
    model.reportProgress(100);
    return ok;
}

bool writeRowRange(Table& model, const std::u16string& path, int32_t firstRow, int32_t endRow,
                   int64_t progressFrom, int64_t progressTo, char16_t separator, bool withHeader) {
    LongWork work(model);
    SafeFileWriter out(path, &model.workStop());
    if (!out.open()) return false;
    model.reportProgress(progressFrom);
    const LineRules rules = lineRulesFor(model, separator, path);
    const int32_t step = (endRow - firstRow) / 100;
    const int64_t increment = (progressTo - progressFrom) / 100;
    const bool ok = writeWholeFile(model.textFormat(), out, [&](TextFileEncoder& encoder) {
        if (withHeader) {
            std::string header;
            std::u16string quoted;
            if (!appendDelimitedLine(model, 1, rules, encoder, quoted, header)) return Written::NeedsUnicode;
            if (!out.write(header)) return Written::Failed;
        }
        int64_t progress = progressFrom;
        return writeRows(model, encoder, out, firstRow, endRow, rules,
                         [&](int32_t r) { return reportRow(model, work, r, step, progress, increment); });
    }) && out.commit();
    model.reportProgress(progressTo);
    return ok;
}
