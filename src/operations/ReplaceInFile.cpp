// Replace all over a delimited file's records, written as the table's save would write them: the
// records nobody changed copied whole, a changed record's unchanged fields kept as they stand, the
// rest by the writer's rules.
#include "operations/ReplaceInFile.h"

#include "commands/CellEdit.h"
#include "files/FileKind.h"
#include "files/SafeFile.h"
#include "files/delimited/DelimitedLine.h"
#include "files/delimited/DelimitedReader.h"
#include "files/delimited/RecordSource.h"
#include "files/delimited/ShownField.h"
#include "files/delimited/SourceCopy.h"
#include "files/delimited/TextFileEncoder.h"
#include "operations/ExtendedEscapes.h"
#include "operations/FindStatus.h"
#include "operations/TextReplace.h"
#include "platform/Utf.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Bytes gathered before they go to the file, and the most of a run of unchanged records read at once.
constexpr size_t kLinesPerWrite = 1 << 16;
constexpr int64_t kRunPiece = 1 << 20;

constexpr uint64_t kStandInKey = 1;

// Why a pass could not give the table's outcome for sure; the table's way then runs.
struct NotSure {};

// A changed value of the record at hand: its field, the cell it makes and that cell's text.
struct NewValue {
    size_t field;
    CellRecord cell;
    std::u16string text;
};

// The file's bytes that go out as they stand: runs of whole records, read through a source of their
// own (the pass's source reuses its buffers).
class RunCopy {
public:
    explicit RunCopy(const RecordSource& settled, const std::u16string& path) {
        if (!mBytes.openAt(path, settled, int64_t(settled.startOffset()))) throw NotSure{};
    }
    // Records [offset, offset + length) join the run, which they must follow.
    void add(int64_t offset, int64_t length) {
        if (mStart < 0) mStart = offset;
        mEnd = offset + length;
    }
    void flushInto(std::string& buffer, SafeFileWriter& out) {
        for (int64_t at = mStart; mStart >= 0 && at < mEnd;) {
            const int64_t piece = std::min(kRunPiece, mEnd - at);
            if (!mBytes.appendFileBytes(at, piece, buffer)) throw NotSure{};
            at += piece;
            if (buffer.size() >= kLinesPerWrite && !out.write(buffer)) throw NotSure{};
            if (buffer.size() >= kLinesPerWrite) buffer.clear();
        }
        mStart = mEnd = -1;
    }
    void close() { mBytes.close(); }

private:
    RecordSource mBytes;
    int64_t mStart = -1, mEnd = -1;
};

class ReplacePass {
public:
    ReplacePass(const FindOptions& options, const TextReplace& replace, std::u16string_view needle)
        : mRegex(options.mode == FindMode::Regex), mValues(replace, options, needle) {}

    // Decides the new values of the source's current record into mChanged; counts the matches.
    void replaceFields(const RecordSource& source) {
        mChanged.clear();
        for (size_t i = 0, n = source.fieldCount(); i < n; ++i) {
            if (source.fieldBytes(i).empty()) continue;  // an empty cell never matches
            int64_t integer = 0;
            double real = 0;
            const NumberClass kind = shownFieldText(source, i, mText, integer, real);
            if (kind != NumberClass::Text &&
                !mValues.mayMatchNumber(kind == NumberClass::Integer || std::isfinite(real)))
                continue;
            if (!mValues.replaceText(mText, mReplaced)) throw NotSure{};  // gave up here; the table may not
            // Every text the table's order of looking leaves out or looks at elsewhere would then be
            // spent on just as safely: each look earned what it spent.
            if (mRegex && !mValues.budget().asGoodAsFresh()) throw NotSure{};
            if (!mReplaced) continue;
            ++mCount;
            CellRecord wanted = parsedCellValue(*mReplaced);
            // Out of any table a text has no key of the pool; one stands in, so that the cell holds it.
            if (wanted.kind() == CellKind::Text && !mReplaced->empty()) wanted.setBits(kStandInKey);
            CellRecord old;
            if (kind == NumberClass::Integer) {
                old.setKind(CellKind::Integer);
                old.setInteger(integer);
            } else if (kind == NumberClass::Decimal) {
                old.setKind(CellKind::Real);
                old.setReal(real);
            }
            if (holdsValue(old, false, wanted, *mReplaced, [&] { return mText == *mReplaced; })) continue;
            mChanged.push_back(NewValue{i, wanted, std::move(*mReplaced)});
        }
    }
    bool changed() const { return !mChanged.empty(); }
    int64_t count() const { return mCount; }

    // Appends the changed record's fields as the save puts a changed row together: unchanged
    // fields, and changed ones still holding what was read, as they stand in the file; the others
    // by the writer's rules. No line end.
    void appendChangedFields(const RecordSource& source, int32_t row, const LineRules& rules,
                             TextFileEncoder& encoder, std::string& out) {
        size_t next = 0;
        for (size_t i = 0, n = source.fieldCount(); i < n; ++i) {
            if (i > 0) encoder.appendAscii(rules.separator, out);
            if (next == mChanged.size() || mChanged[next].field != i) {
                out.append(source.rawFieldBytes(i));
                continue;
            }
            const NewValue& value = mChanged[next++];
            int64_t integer = 0;
            double real = 0;
            const std::string_view bytes = source.fieldBytes(i);
            const NumberClass kind = shownFieldText(source, i, mText, integer, real);
            if (holdsReadValue(value.cell, value.text.empty(), kind, integer, real, bytes.empty(),
                               [&] { return value.text == mText; })) {
                out.append(source.rawFieldBytes(i));
                continue;
            }
            // A field the file quoted without needing to keeps its quotes when its value changes.
            bool quote = false;
            if (source.fieldQuoted(i)) {
                source.fieldText(i, mScratch);
                quote = !needsQuotes(mScratch, static_cast<unsigned char>(rules.separator));
            }
            const bool text = value.cell.kind() == CellKind::Text;
            if (text && !(row == 1 && rules.separatorFoundInFirstLine) && textFieldGuarded(value.text, quote, rules))
                mGuardMatters = true;
            if (text && !isAscii(value.text)) mWroteNonAscii = true;
            if (!appendValueField(value.cell, value.text, row, rules, quote, encoder, mScratch, out)) throw NotSure{};
        }
    }
    // A changed text was quoted or not by whether the file has one column.
    bool guardMatters() const { return mGuardMatters; }
    bool wroteNonAscii() const { return mWroteNonAscii; }

private:
    bool mRegex;
    ValueReplace mValues;
    std::vector<NewValue> mChanged;
    std::u16string mText, mScratch;
    std::optional<std::u16string> mReplaced;
    int64_t mCount = 0;
    bool mGuardMatters = false;
    bool mWroteNonAscii = false;
};

// Whether a file quotes every field, as the reader tells it: its first record and the one after.
bool quotesEveryField(RecordSource& source) {
    const bool first = source.allFieldsQuoted();
    if (!first || !source.hasMoreRecords()) return first;
    source.nextRawRecord();
    return source.allFieldsQuoted();
}

void appendLineEnd(LineEnd end, const TextFileEncoder& encoder, std::string& out) {
    switch (end) {
        case LineEnd::LineFeed: encoder.appendAscii('\n', out); break;
        case LineEnd::CarriageReturnLineFeed: encoder.appendAscii("\r\n", out); break;
        case LineEnd::CarriageReturn: encoder.appendAscii('\r', out); break;
        case LineEnd::None: encoder.appendLineEnd(out); break;
    }
}

int64_t replaceRecords(const std::u16string& in, const std::u16string& outPath, const FindOptions& options,
                       const ReplaceInFileOptions& how) {
    const FileKind inKind = fileKind(in), outKind = fileKind(outPath);
    // A target of another kind may get another separator: its bytes are no copy of the file's.
    if (!isDelimitedKind(inKind) || !isDelimitedKind(outKind) || separatorFor(inKind) != separatorFor(outKind))
        throw NotSure{};
    const bool extended = options.mode == FindMode::Extended;
    const std::u16string needle = extended ? unescapeExtended(options.findText) : options.findText;
    const TextReplace replace(needle, extended ? unescapeExtended(options.replaceText) : options.replaceText, options);
    if (!replace.patternCompiles()) throw NotSure{};

    RecordSource source;
    const size_t recordUnits = how.bufferUnits ? how.bufferUnits : RecordSource::kRecordUnits;
    if (!source.open(in, separatorFor(inKind), recordUnits, how.bufferUnits) || source.isWide()) throw NotSure{};
    std::vector<std::u16string> first;
    source.readFirstRecord(first);
    LineRules rules;
    rules.separator = static_cast<char>(source.separator());
    rules.separatorFoundInFirstLine = source.separator() != separatorFor(outKind);
    rules.quoteAll = quotesEveryField(source);
    // A file without a byte order mark is read as UTF-8 on trust while every byte is checked; one
    // that turns out to be ANSI is left to the table's way. ASCII reads the same either way.
    const bool onTrust = source.startOffset() == 0;
    if (onTrust) {
        source.settleByteEncoding(SourceEncoding::Utf8);
        source.checkUtf8WhileReading(true);
    }
    source.rewind();
    const bool endsWithLineEnd = source.endsWithLineEnd();
    const int64_t fileBytes = source.fileBytes();

    SafeFileWriter out(outPath);
    if (!out.open()) throw NotSure{};
    RunCopy runs(source, in);
    ReplacePass pass(options, replace, needle);
    std::optional<TextFileEncoder> encoder;
    std::string buffer, line;
    int64_t row = 0;
    size_t widest = 0;
    bool assumedOneColumn = false;
    bool lineWaits = false;  // a changed record waits in `line` for its line end
    LineEnd waitingEnd = LineEnd::None;
    bool lastWasCopied = false;
    while (source.hasMoreRecords()) {
        if (lineWaits) {  // not the last record: it ends as it did
            appendLineEnd(waitingEnd, *encoder, line);
            buffer += line;
            lineWaits = false;
        }
        const int64_t start = source.position();
        const size_t fields = source.nextRawRecord();
        if (++row >= INT32_MAX) throw NotSure{};
        widest = std::max(widest, fields);
        if (row == 1) {
            encoder.emplace(textFormatOf(source, endsWithLineEnd, separatorFor(inKind)));
            if (!out.write(encoder->byteOrderMark())) throw NotSure{};
            // Whether the table has one column is known at the end; what depends on it is checked then.
            assumedOneColumn = fields == 1;
            rules.lastColumn = static_cast<int32_t>(fields);
        }
        pass.replaceFields(source);
        lastWasCopied = !pass.changed();
        if (lastWasCopied) {
            runs.add(start, source.position() - start);
            continue;
        }
        runs.flushInto(buffer, out);
        line.clear();
        pass.appendChangedFields(source, static_cast<int32_t>(row), rules, *encoder, line);
        lineWaits = true;
        waitingEnd = source.lastLineEnd();
        if (buffer.size() >= kLinesPerWrite) {
            if (!out.write(buffer)) throw NotSure{};
            buffer.clear();
        }
    }
    // The last record: a file without a line end at its end gets none after it either, unless its
    // line is empty (an empty last line needs its line end to be read back as a record).
    const bool lastRecordEnded = lineWaits ? waitingEnd != LineEnd::None : source.lastLineEnd() != LineEnd::None;
    const bool finalLineEnd = endsWithLineEnd && lastRecordEnded;
    if (lineWaits) {
        if (finalLineEnd || line.empty()) appendLineEnd(waitingEnd, *encoder, line);
        buffer += line;
    } else if (row > 0 && lastWasCopied && !finalLineEnd && source.position() != fileBytes) {
        throw NotSure{};  // a last record the save would put together from its fields
    }
    if (row == 0) throw NotSure{};  // an empty file: the save writes what the table's format says
    runs.flushInto(buffer, out);
    if (!out.write(buffer)) throw NotSure{};
    const Utf8Check utf8 = source.utf8Check();
    // The files read are closed before the target may replace one of them (where open files cannot be).
    runs.close();
    source.close();

    const bool oneColumn = widest == 1;
    if (pass.guardMatters() && oneColumn != assumedOneColumn) throw NotSure{};
    if (onTrust) {
        const Utf8Check& check = utf8;
        // ANSI (the table would read it so, and may write a changed file as UTF-8 with a mark)
        if (check.sawHighByte() && !check.isUtf8Text()) throw NotSure{};
        // ASCII alone reads as ANSI: a new text beyond ASCII would make the save change the encoding.
        if (!check.sawHighByte() && pass.wroteNonAscii()) throw NotSure{};
    }
    if (!out.commit()) throw NotSure{};
    return pass.count();
}

}  // namespace

std::optional<FindOutcome> replaceAllInFile(const std::u16string& in, const std::u16string& out,
                                            const FindOptions& options, const ReplaceInFileOptions& how) {
    if (options.findText.empty()) return std::nullopt;
    try {
        FindOutcome outcome;
        outcome.ran = true;
        outcome.count = replaceRecords(in, out, options, how);
        outcome.found = outcome.count > 0;
        outcome.status = replaceAllStatus(outcome.count);
        return outcome;
    } catch (const NotSure&) {
        return std::nullopt;
    }
}
