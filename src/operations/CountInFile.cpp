// A count of find's matches over a delimited file's records in one pass, on one thread or in two
// halves split at the first line end past the middle, as the record count splits its pass.
#include "operations/CountInFile.h"

#include "files/FileKind.h"
#include "files/delimited/RecordCounting.h"
#include "files/delimited/RecordSource.h"
#include "files/delimited/SecondHalfReader.h"
#include "files/delimited/ShownField.h"
#include "operations/CellSearch.h"
#include "operations/FindStatus.h"
#include "model/NumberText.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

struct PartCount {
    int64_t records = 0;
    int64_t matches = 0;
    bool tooComplex = false;
};

// Looks at every field of the records from the source's position up to `end` (a file offset) in
// the order a count over the table goes: row by row, column by column; the cells past a record's
// fields are empty and hold nothing. Stops early when the pattern gives up or `stop` is set.
void countInRecords(RecordSource& source, CellSearch& search, int64_t end, PartCount& part,
                    const std::atomic<bool>* stop = nullptr) {
    std::u16string text;
    const bool byBytes = search.looksInUtf8Bytes() && source.kind() == SourceEncoding::Utf8;
    while (source.position() < end && source.hasMoreRecords()) {
        if (stop && stop->load(std::memory_order_relaxed)) return;
        const size_t fields = source.nextRawRecord();
        ++part.records;
        for (size_t i = 0; i < fields; ++i) {
            const std::string_view bytes = source.fieldBytes(i);
            if (bytes.empty()) continue;  // an empty cell
            RegexResult result;
            int64_t integer;
            double real;
            // The field is classified as the reader does; a text is then looked at in its bytes.
            const NumberClass cellClass = parseNumber(bytes, integer, real);
            if (!search.looksIn(cellClass)) continue;
            if (byBytes && cellClass == NumberClass::Text) {
                result = search.utf8Matches(bytes);
            } else {
                shownTextOf(source, bytes, cellClass, integer, real, text);
                result = search.textMatches(text);
            }
            if (result == RegexResult::TooComplex) {
                part.tooComplex = true;
                return;
            }
            part.matches += result == RegexResult::Found;
        }
    }
}

// The outcome of a count that went through the whole file (or stopped where the pattern gave up),
// or nothing when the file holds more records than a table has rows.
std::optional<FindOutcome> counted(const PartCount& total, const FindOptions& options) {
    if (total.records >= INT32_MAX) return std::nullopt;  // the table's open says why it fails
    FindOutcome outcome;
    outcome.ran = true;
    if (total.tooComplex) {
        outcome.failed = true;
        outcome.status = tooComplexStatus(options.findText);
        return outcome;
    }
    outcome.count = total.matches;
    outcome.status = countStatus(total.matches);
    return outcome;
}

// The count once a whole pass over the records has settled the file's encoding (UTF-8 or ANSI),
// as the table's open settles it, on this thread.
std::optional<FindOutcome> countSettled(RecordSource& source, const FindOptions& options) {
    CellSearch search(options);
    countRecords(source, nullptr);  // leaves the source rewound
    PartCount part;
    countInRecords(source, search, INT64_MAX, part);
    return counted(part, options);
}

}  // namespace

std::optional<FindOutcome> countMatchesInFile(const std::u16string& path, const FindOptions& options,
                                              const CountInFileOptions& how) {
    const FileKind kind = fileKind(path);
    if (!isDelimitedKind(kind)) return std::nullopt;
    CellSearch search(options);
    if (search.state() != CellSearch::State::Ready) return std::nullopt;
    RecordSource source;
    const size_t recordUnits = how.bufferUnits ? how.bufferUnits : RecordSource::kRecordUnits;
    if (!source.open(path, separatorFor(kind), recordUnits, how.bufferUnits)) return std::nullopt;
    if (source.isWide()) return std::nullopt;
    // As the reader opens it, the first record settles the separator.
    std::vector<std::u16string> first;
    source.readFirstRecord(first);
    // A file without a byte order mark is read as UTF-8 on trust while every byte is checked; one
    // that turns out otherwise is counted again once its encoding is settled. ASCII reads the same
    // either way.
    const bool onTrust = source.startOffset() == 0;
    if (!splitsAsTheReader(source)) return std::nullopt;
    if (onTrust) {
        source.settleByteEncoding(SourceEncoding::Utf8);
        source.checkUtf8WhileReading(true);
    }
    source.rewind();

    PartCount mine, theirs;
    // The helper has a search of its own, with a fresh budget.
    CellSearch helperSearch(options);
    SecondHalfReader second;
    const bool helped = worthSecondHalf(how.threads, source) &&
                        second.start(source, path, onTrust, [&](RecordSource& half, const std::atomic<bool>& stop) {
                            countInRecords(half, helperSearch, INT64_MAX, theirs, &stop);
                        });
    countInRecords(source, search, helped ? second.startOffset() : INT64_MAX, mine);
    // The helper's half counts as it stands only when this half ended exactly where it started
    // (outside any quoted section) and left its budget as good as the helper's fresh one.
    const bool aligned = helped && source.position() == second.startOffset();
    if (!aligned || mine.tooComplex || !search.budget().asGoodAsFresh()) second.stop();
    second.join();
    bool utf8 = source.utf8Check().isUtf8Text(), highBytes = source.utf8Check().sawHighByte();
    PartCount total = mine;
    if (aligned && second.finished() && !mine.tooComplex && search.budget().asGoodAsFresh()) {
        total.records += theirs.records;
        total.matches += theirs.matches;
        total.tooComplex = theirs.tooComplex;
        utf8 = partsAreUtf8Text(source.utf8Check(), second.utf8Check());
        highBytes = highBytes || second.utf8Check().sawHighByte();
    } else if (!mine.tooComplex) {
        countInRecords(source, search, INT64_MAX, total);  // on from here alone
        utf8 = source.utf8Check().isUtf8Text();
        highBytes = source.utf8Check().sawHighByte();
    }
    // A pattern that gave up stopped the pass before every byte was checked: the encoding, and with
    // it the texts looked at, is only sure once settled.
    if (onTrust && (total.tooComplex || (highBytes && !utf8))) {
        source.checkUtf8WhileReading(false);
        return countSettled(source, options);
    }
    return counted(total, options);
}
