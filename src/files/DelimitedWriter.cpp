/*
 * Turns table rows into delimited bytes and puts them in a file through SafeFileWriter, with
 * commit as the last step. The shared row loop gathers finished lines in a byte buffer, hands them
 * over in batches and calls back after each row so that the caller can report progress. The
 * writers differ in what surrounds the rows: nothing, an optional header line, or bytes copied
 * unchanged from the file being replaced.
 */
#include "files/DelimitedWriter.h"

#include "files/SafeFile.h"
#include "model/CDataCore.h"
#include "model/NumberText.h"
#include "platform/Platform.h"

#include <charconv>
#include <functional>
#include <vector>

namespace {
constexpr size_t kCopyChunk = 524288;
constexpr size_t kLinesPerWrite = 1 << 16;  // bytes gathered before they go to the file

bool needsQuoting(std::u16string_view text) {
    // A quote further in does not count, because the record scan takes it as an ordinary character
    // unless it stands at a field's start: a"b goes out as it is, while "a becomes """a".
    if (!text.empty() && text[0] == u'"') return true;
    for (char16_t c : text)
        if (c == u'\n' || c == u'\r' || c == u',') return true;
    return false;
}

bool writeRows(const CDataCore& model, SafeFileWriter& out, int32_t first, int32_t end, char separator,
               const std::function<void(int32_t)>& afterRow) {
    std::string buffer;
    for (int32_t r = first; r < end; ++r) {
        appendDelimitedLine(model, r, separator, buffer);
        if (buffer.size() >= kLinesPerWrite) {
            if (!out.write(buffer)) return false;
            buffer.clear();
        }
        if (afterRow) afterRow(r);
    }
    // The last lines, too few to fill a batch, still have to go out.
    return out.write(buffer);
}

// Copies length bytes (or everything to the end when length < 0) from in to out in fixed chunks,
// calling progress with the bytes copied so far after each chunk.
bool copyBytes(FILE* in, SafeFileWriter& out, int64_t length, const std::function<void(int64_t)>& progress) {
    std::vector<char> chunk(kCopyChunk);
    int64_t copied = 0;
    while (length < 0 || copied < length) {
        size_t want = kCopyChunk;
        // The last chunk is cut to what remains: a length of 600,000 is copied as 524,288 and then
        // 75,712 bytes.
        if (length >= 0 && static_cast<int64_t>(want) > length - copied) want = static_cast<size_t>(length - copied);
        size_t got = std::fread(chunk.data(), 1, want, in);
        // Reading nothing is the normal finish of a copy to the end, unless a read error caused
        // it. With a fixed length it means the file ended too early, so the copy fails.
        if (got == 0) return length < 0 && !std::ferror(in);
        if (!out.write(chunk.data(), got)) return false;
        copied += static_cast<int64_t>(got);
        progress(copied);
    }
    return true;
}
}  // namespace

void appendQuotedField(std::u16string_view text, std::u16string& out) {
    if (!needsQuoting(text)) {
        out.append(text);
        return;
    }
    out.push_back(u'"');
    for (char16_t c : text) {
        if (c == u'"') out.push_back(u'"');
        out.push_back(c);
    }
    out.push_back(u'"');
}

std::u16string quoteField(std::u16string_view text) {
    std::u16string out;
    appendQuotedField(text, out);
    return out;
}

void appendDelimitedLine(const CDataCore& model, int32_t row, char separator, std::string& out) {
    std::u16string quoted;
    for (int32_t c = 1, cols = model.colCount(); c < cols; ++c) {
        // Written whatever the cell holds, so an empty cell keeps its column: 5, empty, 7 gives
        // 5,,7 with a comma.
        if (c > 1) out.push_back(separator);
        const CellRecord& cell = model.cellAt(row, c);
        switch (cell.kind) {
            case uint8_t(CellKind::Integer): {
                // A 64-bit integer takes at most 20 characters, sign included, so the conversion
                // has room.
                char digits[24];
                auto end = std::to_chars(digits, digits + sizeof digits, cell.integer()).ptr;
                out.append(digits, end);
                break;
            }
            case uint8_t(CellKind::Real): out += formatReal(cell.real()); break;
            case uint8_t(CellKind::External): break;
            default: {
                if (!cell.holdsText() || cell.kind > 6) break;
                quoted.clear();
                appendQuotedField(model.textOf(cell.key()), quoted);
                platform::appendUtf16AsAnsi(quoted, out);
            }
        }
    }
    out.push_back('\n');
}

bool writeDelimited(CDataCore& model, const std::u16string& path, char16_t separator) {
    SafeFileWriter out(path);
    if (!out.open()) return false;
    model.reportProgress(0);
    const int32_t rows = model.rowCount();
    const int32_t step = rows / 100;
    int64_t progress = 1;
    bool ok = writeRows(model, out, 1, rows, static_cast<char>(separator), [&](int32_t r) {
        // Fewer than 100 rows give a step of 0; testing it first keeps the remainder from dividing
        // by zero, and progress then goes straight from 0 to 100.
        if (step != 0 && r % step == 0) model.reportProgressStep(progress++);
    });
    ok = out.commit() && ok;
    model.reportProgress(100);
    return ok;
}

// Replaces the bytes from headBytes up to tailOffset with the table's rows and keeps those on
// either side. headBytes must not be negative, since copyBytes takes that as a request for
// everything to the end; 0 copies nothing.
bool writePagedDelimited(CDataCore& model, const std::u16string& path, char16_t separator, bool includeFirstRow,
                         int64_t headBytes, int64_t tailOffset) {
    FILE* large = platform::openFile(path, "rb");
    if (!large) return false;
    SafeFileWriter out(path);
    if (!out.open()) {
        std::fclose(large);
        return false;
    }
    model.reportProgress(0);
    bool ok = copyBytes(large, out, headBytes, [&](int64_t copied) {
        if (headBytes > 0) model.reportProgressStep(copied * 20 / headBytes);
    });
    model.reportProgress(20);

    const int32_t rows = model.rowCount();
    const int32_t step = rows / 60;
    int64_t progress = 21;
    ok = ok && writeRows(model, out, includeFirstRow ? 1 : 2, rows, static_cast<char>(separator), [&](int32_t r) {
             if (step != 0 && r % step == 0) model.reportProgressStep(progress++);
         });

    const int64_t size = platform::fileSize(large);
    // The tail moves progress from 80 to 100. With 4,000,000 bytes left a step is 200,000, so the
    // first chunk of 524,288 reports 82; a tail under 20 bytes gives a step of 0 and reports
    // nothing.
    const int64_t perStep = (size - tailOffset) / 20;
    ok = ok && platform::seekTo(large, tailOffset) && copyBytes(large, out, -1, [&](int64_t copied) {
             if (perStep > 0) model.reportProgressStep(80 + copied / perStep);
         });
    std::fclose(large);  // the file must be closed before it can be replaced
    // Reached only when head, rows and tail all went through, so a partly built file does not
    // replace the old one.
    ok = ok && out.commit();
    model.reportProgress(100);
    return ok;
}

// Writes the rows from firstRow up to but not including endRow. The header is row 1 written in
// addition, so with withHeader a firstRow of 1 would put that row out twice.
bool writeRowRange(CDataCore& model, const std::u16string& path, int32_t firstRow, int32_t endRow,
                   int64_t progressFrom, int64_t progressTo, char16_t separator, bool withHeader) {
    SafeFileWriter out(path);
    if (!out.open()) return false;
    model.reportProgress(progressFrom);
    const char sep = static_cast<char>(separator);
    bool ok = true;
    if (withHeader) {
        std::string header;
        appendDelimitedLine(model, 1, sep, header);
        ok = out.write(header);
    }
    const int32_t step = (endRow - firstRow) / 100;
    const int64_t increment = (progressTo - progressFrom) / 100;
    int64_t progress = progressFrom;
    ok = ok && writeRows(model, out, firstRow, endRow, sep, [&](int32_t r) {
             if (step != 0 && r % step == 0) {
                 model.reportProgressStep(progress);
                 progress += increment;
             }
         });
    ok = out.commit() && ok;
    model.reportProgress(progressTo);
    return ok;
}
