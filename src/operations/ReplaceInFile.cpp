// Replace all over a delimited file's records, written as the table's save would write them: the
// records nobody changed copied whole, a changed record's unchanged fields kept as they stand, the
// rest by the writer's rules.
#include "operations/ReplaceInFile.h"

#include "commands/CellEdit.h"
#include "files/FileKind.h"
#include "files/SafeFile.h"
#include "files/delimited/DelimitedLine.h"
#include "files/delimited/DelimitedReader.h"
#include "files/delimited/RecordCounting.h"
#include "files/delimited/RecordSource.h"
#include "files/delimited/SecondHalfReader.h"
#include "files/delimited/ShownField.h"
#include "files/delimited/SourceCopy.h"
#include "files/delimited/TextFileEncoder.h"
#include "operations/ExtendedEscapes.h"
#include "operations/FindStatus.h"
#include "operations/TextReplace.h"
#include "platform/Utf.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Bytes gathered before they go to the file, and the most of a run of unchanged records read at once.
constexpr size_t kBytesPerWrite = 1 << 16;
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
            if (buffer.size() < kBytesPerWrite) continue;
            if (!out.write(buffer)) throw NotSure{};
            buffer.clear();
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
            const std::string_view bytes = source.fieldBytes(i);
            if (bytes.empty()) continue;  // an empty cell never matches
            int64_t integer = 0;
            double real = 0;
            const NumberClass kind = parseNumber(bytes, integer, real);
            if (kind != NumberClass::Text &&
                !mValues.mayMatchNumber(kind == NumberClass::Integer || std::isfinite(real)))
                continue;
            shownTextOf(source, bytes, kind, integer, real, mText);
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

// A changed record: where it stands in the file and what the save writes in its place.
struct ChangedLine {
    int64_t offset;
    int64_t length;
    std::string bytes;
};

// What the save of the whole file takes from the pass over it.
struct FileFacts {
    const LineRules& rules;
    const TextFileFormat& format;
    bool endsWithLineEnd;
    int64_t fileBytes;
};

// Goes through records in order, from wherever its source stands, and hands over the lines of the
// changed ones; the records in between are the file's bytes as they stand.
class RecordsPass {
public:
    RecordsPass(const FindOptions& options, const TextReplace& replace, std::u16string_view needle,
                const FileFacts& facts, int64_t firstRow)
        : mPass(options, replace, needle), mFacts(facts), mEncoder(facts.format), mRow(firstRow - 1) {}

    // The records up to `end` (a record boundary, or INT64_MAX), while `stop` is not set.
    template <class TakeLine>
    void run(RecordSource& source, int64_t end, TakeLine takeLine, const std::atomic<bool>* stop = nullptr) {
        std::optional<ChangedLine> waiting;  // a changed record waits for its line end
        LineEnd waitingEnd = LineEnd::None;
        while (source.position() < end && source.hasMoreRecords()) {
            if (stop && stop->load(std::memory_order_relaxed)) throw NotSure{};
            if (waiting) {  // not the last record: it ends as it did
                appendLineEnd(waitingEnd, mEncoder, waiting->bytes);
                takeLine(std::move(*waiting));
                waiting.reset();
            }
            const int64_t start = source.position();
            const size_t fields = source.nextRawRecord();
            mLastEnd = source.lastLineEnd();
            if (++mRow >= INT32_MAX) throw NotSure{};  // more records than a table has rows
            mWidest = std::max(mWidest, fields);
            mPass.replaceFields(source);
            mLastCopied = !mPass.changed();
            if (mLastCopied) continue;
            waiting = ChangedLine{start, source.position() - start, {}};
            mPass.appendChangedFields(source, static_cast<int32_t>(mRow), mFacts.rules, mEncoder, waiting->bytes);
            waitingEnd = mLastEnd;
        }
        mReachedEnd = !source.hasMoreRecords();
        mEnd = source.position();
        // The last record: a file without a line end at its end gets none after it either, unless
        // its line is empty (an empty last line needs its line end to be read back as a record).
        const bool finalLineEnd = mFacts.endsWithLineEnd && mLastEnd != LineEnd::None;
        if (waiting) {
            if (!mReachedEnd || finalLineEnd || waiting->bytes.empty()) appendLineEnd(waitingEnd, mEncoder, waiting->bytes);
            takeLine(std::move(*waiting));
        } else if (mReachedEnd && mLastCopied && !finalLineEnd && mEnd != mFacts.fileBytes) {
            throw NotSure{};  // a last record the save would put together from its fields
        }
    }

    const ReplacePass& replaced() const { return mPass; }
    int64_t rows() const { return mRow; }
    size_t widest() const { return mWidest; }
    bool reachedEnd() const { return mReachedEnd; }
    int64_t endOffset() const { return mEnd; }

private:
    ReplacePass mPass;
    const FileFacts& mFacts;
    TextFileEncoder mEncoder;
    int64_t mRow;
    size_t mWidest = 0;
    LineEnd mLastEnd = LineEnd::None;
    bool mLastCopied = false;
    bool mReachedEnd = false;
    int64_t mEnd = 0;
};

// The target's bytes in order: the file's own between changed records, their lines in their place.
class TargetWriter {
public:
    TargetWriter(SafeFileWriter& out, const RecordSource& settled, const std::u16string& path)
        : mOut(out), mRuns(settled, path), mCursor(int64_t(settled.startOffset())) {}

    void line(ChangedLine&& line) {
        mRuns.add(mCursor, line.offset - mCursor);
        mRuns.flushInto(mBuffer, mOut);
        mBuffer += line.bytes;
        mCursor = line.offset + line.length;
        if (mBuffer.size() >= kBytesPerWrite) write();
    }
    // Everything up to `end`, the end of the last record.
    void finish(int64_t end) {
        mRuns.add(mCursor, end - mCursor);
        mRuns.flushInto(mBuffer, mOut);
        write();
        mRuns.close();
    }

private:
    void write() {
        if (!mOut.write(mBuffer)) throw NotSure{};
        mBuffer.clear();
    }

    SafeFileWriter& mOut;
    RunCopy mRuns;
    int64_t mCursor;
    std::string mBuffer;
};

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
    // As the reader opens it, the first record settles the separator.
    std::vector<std::u16string> first;
    source.readFirstRecord(first);
    // A file without a byte order mark is read as UTF-8 on trust while every byte is checked; one
    // that turns out to be ANSI is left to the table's way. ASCII reads the same either way.
    const bool onTrust = source.startOffset() == 0;
    if (!splitsAsTheReader(source)) throw NotSure{};
    if (onTrust) source.settleByteEncoding(SourceEncoding::Utf8);
    source.rewind();
    if (!source.hasMoreRecords()) throw NotSure{};  // an empty file: the save writes what the format says
    const bool endsWithLineEnd = source.endsWithLineEnd();
    const size_t firstFields = source.nextRawRecord();
    const TextFileFormat format = textFormatOf(source, endsWithLineEnd, separatorFor(inKind));
    LineRules rules;
    rules.separator = static_cast<char>(source.separator());
    rules.separatorFoundInFirstLine = source.separator() != separatorFor(outKind);
    rules.quoteAll = quotesEveryField(source);
    // Whether the table has one column is known at the end; what depends on it is checked then.
    const bool assumedOneColumn = firstFields == 1;
    rules.lastColumn = static_cast<int32_t>(firstFields);
    if (onTrust) source.checkUtf8WhileReading(true);
    source.rewind();
    const FileFacts facts{rules, format, endsWithLineEnd, source.fileBytes()};

    SafeFileWriter out(outPath);
    if (!out.open() || !out.write(TextFileEncoder(format).byteOrderMark())) throw NotSure{};
    TargetWriter target(out, source, in);
    auto write = [&](ChangedLine&& line) { target.line(std::move(line)); };
    RecordsPass mine(options, replace, needle, facts, 1);
    // The records from the first line end past the middle, on a helper thread: their changed lines
    // wait for this thread's half to be written.
    RecordsPass theirs(options, replace, needle, facts, 2);
    std::vector<ChangedLine> theirLines;
    SecondHalfReader second;
    const bool helped =
        worthSecondHalf(how.threads, source) &&
        second.start(source, in, onTrust, [&](RecordSource& half, const std::atomic<bool>& stop) {
            theirs.run(half, INT64_MAX, [&](ChangedLine&& line) { theirLines.push_back(std::move(line)); }, &stop);
        });
    mine.run(source, helped ? second.startOffset() : INT64_MAX, write);
    // The helper's half stands when this half ended exactly where it started (outside any quoted
    // section) and it went through to the end; otherwise this thread goes on from here.
    const bool aligned = helped && !mine.reachedEnd() && source.position() == second.startOffset();
    if (!aligned) second.stop();
    second.join();
    const bool together = aligned && second.finished();
    if (together) {
        for (ChangedLine& line : theirLines) target.line(std::move(line));
    } else if (!mine.reachedEnd()) {
        mine.run(source, INT64_MAX, write);
    }
    target.finish(together ? theirs.endOffset() : mine.endOffset());

    const ReplacePass& ours = mine.replaced();
    int64_t count = ours.count();
    size_t widest = mine.widest();
    bool guardMatters = ours.guardMatters(), wroteNonAscii = ours.wroteNonAscii();
    bool utf8 = source.utf8Check().isUtf8Text(), highBytes = source.utf8Check().sawHighByte();
    if (together) {
        const ReplacePass& theirReplaced = theirs.replaced();
        if (mine.rows() + theirs.rows() - 1 >= INT32_MAX) throw NotSure{};
        count += theirReplaced.count();
        widest = std::max(widest, theirs.widest());
        guardMatters = guardMatters || theirReplaced.guardMatters();
        wroteNonAscii = wroteNonAscii || theirReplaced.wroteNonAscii();
        utf8 = partsAreUtf8Text(source.utf8Check(), second.utf8Check());
        highBytes = highBytes || second.utf8Check().sawHighByte();
    }
    if (guardMatters && (widest == 1) != assumedOneColumn) throw NotSure{};
    if (onTrust) {
        // ANSI (the table would read it so, and may write a changed file as UTF-8 with a mark)
        if (highBytes && !utf8) throw NotSure{};
        // ASCII alone reads as ANSI: a new text beyond ASCII would make the save change the encoding.
        if (!highBytes && wroteNonAscii) throw NotSure{};
    }
    // The file read is closed before the target may replace it (where open files cannot be).
    source.close();
    second.close();
    if (!out.commit()) throw NotSure{};
    return count;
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
