// Quoting fields, encoding lines and writing the whole table, a saved page or a range of rows.
#include "files/delimited/DelimitedWriter.h"

#include "files/delimited/RecordSource.h"
#include "files/SafeFile.h"
#include "files/delimited/TextFileEncoder.h"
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
#include <vector>

namespace {
constexpr size_t kCopyChunk = 524288;
constexpr int64_t kSystemCopyChunk = 64 << 20;  // small enough for a progress bar that moves
constexpr size_t kLinesPerWrite = 1 << 16;  // bytes gathered before they go to the file

enum class Written {
    Done,
    Failed,
    NeedsUnicode,  // a text the ANSI code page cannot carry
};

bool needsQuoting(std::u16string_view text, char16_t separator) {
    for (char16_t c : text)
        if (c == separator || c == u'"' || c == u'\n' || c == u'\r') return true;
    return false;
}

// The lines of a one-column table hold no separator, so the reader guesses one from the first line:
// there a text holding anything it could take for a separator is quoted, which keeps it one field.
bool mightBeTakenForSeparator(std::u16string_view text) {
    for (char16_t candidate : kSniffedSeparators)
        if (text.find(candidate) != std::u16string_view::npos) return true;
    return false;
}

void appendQuoted(std::u16string_view text, std::u16string& out) {
    out.push_back(u'"');
    for (char16_t c : text) {
        if (c == u'"') out.push_back(u'"');
        out.push_back(c);
    }
    out.push_back(u'"');
}

// The common text: ASCII that needs no quotes. Its stored UTF-16LE units (up to their terminator)
// go straight to the line, without the text being made and quoted first. False, with out as it
// was, for any other text, and in a two-byte encoding.
bool appendPlainAscii(std::string_view units, char separator, bool oneColumn, const TextFileEncoder& encoder,
                      std::string& out) {
    if (encoder.isWide()) return false;
    const size_t start = out.size();
    for (size_t i = 0; i + 1 < units.size(); i += 2) {
        const char low = units[i];
        if (units[i + 1] != 0 || (low & 0x80) != 0) break;  // not ASCII: the full way
        if (low == 0 && i + 2 == units.size()) return true;  // the terminator; a NUL before it is text
        const bool quoteIt = low == separator || low == '"' || low == '\n' || low == '\r' ||
                             (oneColumn && std::u16string_view(kSniffedSeparators, std::size(kSniffedSeparators))
                                                   .find(static_cast<char16_t>(low)) != std::u16string_view::npos);
        if (quoteIt) break;
        out.push_back(low);
    }
    out.resize(start);
    return false;
}

// Appends one table row with its line end; false when a text does not fit the encoding. Without
// lineEnd the row ends the file with no line end, unless it is empty: an empty last line needs its
// line end to be read back as a record.
bool appendDelimitedLine(const Table& model, int32_t row, char separator, TextFileEncoder& encoder,
                         std::u16string& quoted, std::string& out, bool lineEnd = true) {
    const size_t start = out.size();
    for (int32_t c = 1, cols = model.colCount(); c < cols; ++c) {
        if (c > 1) encoder.appendAscii(separator, out);
        const CellRecord& cell = model.cellAt(row, c);
        switch (cell.kind()) {
            case CellKind::Integer: {
                char digits[24];
                auto end = std::to_chars(digits, digits + sizeof digits, cell.integer()).ptr;
                encoder.appendAscii(std::string_view(digits, static_cast<size_t>(end - digits)), out);
                break;
            }
            case CellKind::Real: encoder.appendAscii(formatRealForFile(cell.real()), out); break;
            case CellKind::External: break;
            default: {
                if (!cell.holdsText()) break;
                if (appendPlainAscii(model.bytesOf(cell.key()), separator, model.colCount() == 2, encoder, out))
                    break;
                quoted.clear();
                const std::u16string text = model.textOf(cell.key());
                if (model.colCount() == 2 && mightBeTakenForSeparator(text))
                    appendQuoted(text, quoted);
                else
                    appendQuotedField(text, separator, quoted);
                if (!encoder.appendText(quoted, out)) return false;
            }
        }
    }
    if (lineEnd || out.size() == start) encoder.appendLineEnd(out);
    return true;
}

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

// Writes rows [first, end); the last one without its line end when lastLineEnd is false.
Written writeRows(const Table& model, TextFileEncoder& encoder, SafeFileWriter& out, int32_t first, int32_t end,
                  char separator, const std::function<void(int32_t)>& afterRow, bool lastLineEnd = true) {
    std::string buffer;
    std::u16string quoted;
    for (int32_t r = first; r < end; ++r) {
        prefetchTexts(model, r, end);
        if (!appendDelimitedLine(model, r, separator, encoder, quoted, buffer, lastLineEnd || r + 1 < end))
            return Written::NeedsUnicode;
        if (buffer.size() >= kLinesPerWrite) {
            if (!out.write(buffer)) return Written::Failed;
            buffer.clear();
        }
        if (afterRow) afterRow(r);
    }
    return out.write(buffer) ? Written::Done : Written::Failed;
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

    void make(const Table& model, TextFileEncoder& encoder, int32_t first, int32_t rows, char separator,
              bool lastLineEnd) {
        end = first;
        try {
            std::u16string quoted;
            for (int32_t r = first; r < rows && !stop.load(std::memory_order_relaxed) && bytes.size() < kRowsAheadBytes;
                 ++r) {
                prefetchTexts(model, r, rows);
                if (!appendDelimitedLine(model, r, separator, encoder, quoted, bytes, lastLineEnd || r + 1 < rows)) {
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
// for a second.
bool writeWholeFile(const TextFileFormat& format, SafeFileWriter& out,
                    const std::function<Written(TextFileEncoder&)>& body) {
    auto pass = [&](TextFileEncoder& encoder) {
        if (!out.write(encoder.byteOrderMark())) return Written::Failed;
        const Written result = body(encoder);
        return result == Written::Done && encoder.misreadAsUtf8() ? Written::NeedsUnicode : result;
    };
    TextFileEncoder encoder(format);
    Written result = pass(encoder);
    if (result == Written::NeedsUnicode && out.restart()) {
        TextFileFormat unicodeFormat = format;
        unicodeFormat.encoding = TextFileEncoding::Utf8Bom;
        TextFileEncoder unicode(unicodeFormat);
        result = pass(unicode);
    }
    return result == Written::Done;
}

// Copies length bytes (or everything to the end when length < 0) from in to out in chunks, calling
// progress with the bytes copied so far after each chunk. The system copies them where it can (a
// multi-gigabyte head or tail of a paged file then never passes through this process).
bool copyBytes(FILE* in, SafeFileWriter& out, int64_t length, const std::function<void(int64_t)>& progress) {
    std::vector<char> chunk(kCopyChunk);
    int64_t copied = 0;
    while (length < 0 || copied < length) {
        const int64_t wanted = length < 0 ? kSystemCopyChunk : std::min(kSystemCopyChunk, length - copied);
        if (const int64_t byTheSystem = out.copyFrom(in, wanted)) {
            copied += byTheSystem;
            progress(copied);
            continue;
        }
        size_t want = kCopyChunk;
        if (length >= 0 && static_cast<int64_t>(want) > length - copied) want = static_cast<size_t>(length - copied);
        size_t got = std::fread(chunk.data(), 1, want, in);
        if (got == 0) return length < 0 && !std::ferror(in);
        if (!out.write(chunk.data(), got)) return false;
        copied += static_cast<int64_t>(got);
        progress(copied);
    }
    return true;
}
}  // namespace

void appendQuotedField(std::u16string_view text, char16_t separator, std::u16string& out) {
    if (needsQuoting(text, separator))
        appendQuoted(text, out);
    else
        out.append(text);
}

std::u16string quoteField(std::u16string_view text, char16_t separator) {
    std::u16string out;
    appendQuotedField(text, separator, out);
    return out;
}

bool writeDelimited(Table& model, const std::u16string& path, char16_t separator) {
    SafeFileWriter out(path);
    if (!out.open()) return false;
    model.reportProgress(0);
    const int32_t rows = model.rowCount();
    const int32_t step = rows / 100;
    const bool ok = writeWholeFile(model.textFormat(), out, [&](TextFileEncoder& encoder) {
        int64_t progress = 1;
        return writeRows(
            model, encoder, out, 1, rows, static_cast<char>(separator),
            [&](int32_t r) {
                if (step != 0 && r % step == 0) model.reportProgressStep(progress++);
            },
            model.textFormat().finalLineEnd);
    }) && out.commit();
    model.reportProgress(100);
    return ok;
}

bool writePagedDelimited(Table& model, const std::u16string& path, char16_t separator, bool includeFirstRow,
                         int64_t headBytes, int64_t tailOffset) {
    // The target is checked before it is read: opening a pipe or a device to read could block.
    SafeFileWriter out(path);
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
    RowsAhead ahead;
    auto makeAhead = [&] { ahead.make(model, encoder, first, rows, static_cast<char>(separator), lastLineEnd); };
    std::thread aheadMaker;
    try {
        aheadMaker = std::thread(makeAhead);
    } catch (const std::system_error&) {
        ahead.end = first;  // no thread to be had: this thread makes every row
    }
    ok = ok && copyBytes(large, out, headBytes, [&](int64_t copied) {
             if (headBytes > 0) model.reportProgressStep(copied * 20 / headBytes);
         });
    ahead.stop = true;
    if (aheadMaker.joinable()) aheadMaker.join();
    model.reportProgress(20);
    // Rows put after the file's last line, which has no line end (a page past the end that the user
    // filled), start on a line of their own rather than run on from that line.
    if (ok && headBytes > 0 && size - headBytes < unit && !model.textFormat().finalLineEnd && first < rows) {
        std::string lineEnd;
        encoder.appendLineEnd(lineEnd);
        ok = out.write(lineEnd);
    }
    ok = ok && !ahead.failed && out.write(ahead.bytes);
    const int32_t step = rows / 60;
    int64_t progress = 21;
    ok = ok && writeRows(
                   model, encoder, out, ahead.end, rows, static_cast<char>(separator),
                   [&](int32_t r) {
                       if (step != 0 && r % step == 0) model.reportProgressStep(progress++);
                   },
                   lastLineEnd) == Written::Done;
    model.reportProgress(80);

    const int64_t perStep = (size - tailOffset) / 20;
    ok = ok && platform::seekTo(large, tailOffset) && copyBytes(large, out, -1, [&](int64_t copied) {
             if (perStep > 0) model.reportProgressStep(80 + copied / perStep);
         });
    // Where the system allows it, the old file stays open until it has been replaced and is let go
    // on a thread of its own: freeing gigabytes and their cache takes a while the user need not
    // wait for. Elsewhere it must be closed before it can be replaced.
    if (!platform::canReplaceOpenFiles()) {
        std::fclose(large);
        large = nullptr;
    }
    ok = ok && out.commit();
    if (large) platform::closeInBackground(large);
    model.reportProgress(100);
    return ok;
}

bool writeRowRange(Table& model, const std::u16string& path, int32_t firstRow, int32_t endRow,
                   int64_t progressFrom, int64_t progressTo, char16_t separator, bool withHeader) {
    SafeFileWriter out(path);
    if (!out.open()) return false;
    model.reportProgress(progressFrom);
    const char sep = static_cast<char>(separator);
    const int32_t step = (endRow - firstRow) / 100;
    const int64_t increment = (progressTo - progressFrom) / 100;
    const bool ok = writeWholeFile(model.textFormat(), out, [&](TextFileEncoder& encoder) {
        if (withHeader) {
            std::string header;
            std::u16string quoted;
            if (!appendDelimitedLine(model, 1, sep, encoder, quoted, header)) return Written::NeedsUnicode;
            if (!out.write(header)) return Written::Failed;
        }
        int64_t progress = progressFrom;
        return writeRows(model, encoder, out, firstRow, endRow, sep, [&](int32_t r) {
            if (step != 0 && r % step == 0) {
                model.reportProgressStep(progress);
                progress += increment;
            }
        });
    }) && out.commit();
    model.reportProgress(progressTo);
    return ok;
}
