// A count of find's matches over a delimited file's records in one pass, on one thread or in two
// halves split at the first line end past the middle, as the record count splits its pass.
#include "operations/CountInFile.h"

#include "files/FileKind.h"
#include "files/delimited/RecordCounting.h"
#include "files/delimited/RecordSource.h"
#include "files/delimited/ShownField.h"
#include "operations/CellSearch.h"
#include "operations/FindStatus.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Below this a helper thread costs more to start and join than it saves.
constexpr int64_t kTwoThreadsFromBytes = int64_t(8) << 20;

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
    while (source.position() < end && source.hasMoreRecords()) {
        if (stop && stop->load(std::memory_order_relaxed)) return;
        const size_t fields = source.nextRawRecord();
        ++part.records;
        for (size_t i = 0; i < fields; ++i) {
            if (source.fieldBytes(i).empty()) continue;  // an empty cell
            const NumberClass cellClass = shownFieldText(source, i, text);
            if (!search.looksIn(cellClass)) continue;
            const RegexResult result = search.textMatches(text);
            if (result == RegexResult::TooComplex) {
                part.tooComplex = true;
                return;
            }
            part.matches += result == RegexResult::Found;
        }
    }
}

bool worthTwoThreads(const CountInFileOptions& how, const RecordSource& source) {
    if (how.threads == 1) return false;
    if (how.threads >= 2) return true;
    return source.fileBytes() >= kTwoThreadsFromBytes && std::thread::hardware_concurrency() >= 2;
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

// The second half on a helper thread with a search of its own. The caller joins it.
class SecondHalf {
public:
    SecondHalf(const FindOptions& options) : mSearch(options) {}
    ~SecondHalf() { join(); }

    // Opens the helper's source past the middle; false when no thread or place was to be had.
    bool start(const RecordSource& source, const std::u16string& path, bool checkUtf8) {
        try {
            if (!openAtLineEndPastMiddle(mSource, source, path, int64_t(source.startOffset()), checkUtf8))
                return false;
            mStart = mSource.position();
            mThread = std::thread([this] {
                try {
                    countInRecords(mSource, mSearch, INT64_MAX, mPart, &mStop);
                    mFinished = !mStop.load(std::memory_order_relaxed);
                } catch (...) {
                    // out of memory for a long record: the calling thread counts this half again
                }
            });
        } catch (...) {
            return false;
        }
        return true;
    }
    int64_t startOffset() const { return mStart; }
    void stop() { mStop = true; }
    void join() {
        if (mThread.joinable()) mThread.join();
    }
    bool finished() const { return mFinished; }
    const PartCount& part() const { return mPart; }
    const Utf8Check& utf8Check() const { return mSource.utf8Check(); }

private:
    RecordSource mSource;
    CellSearch mSearch;
    int64_t mStart = INT64_MAX;
    PartCount mPart;
    std::atomic<bool> mStop{false};
    bool mFinished = false;
    std::thread mThread;
};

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
    if (onTrust) {
        source.settleByteEncoding(SourceEncoding::Utf8);
        source.checkUtf8WhileReading(true);
    }
    source.rewind();

    PartCount mine;
    SecondHalf second(options);
    const bool helped = worthTwoThreads(how, source) && second.start(source, path, onTrust);
    countInRecords(source, search, helped ? second.startOffset() : INT64_MAX, mine);
    // The helper's half counts as it stands only when this half ended exactly where it started
    // (outside any quoted section) and left its budget as good as the helper's fresh one.
    const bool aligned = helped && source.position() == second.startOffset();
    if (!aligned || mine.tooComplex || !search.budget().asGoodAsFresh()) second.stop();
    second.join();
    bool utf8 = source.utf8Check().isUtf8Text(), highBytes = source.utf8Check().sawHighByte();
    PartCount total = mine;
    if (aligned && second.finished() && !mine.tooComplex && search.budget().asGoodAsFresh()) {
        total.records += second.part().records;
        total.matches += second.part().matches;
        total.tooComplex = second.part().tooComplex;
        utf8 = partsAreUtf8Text(source.utf8Check(), second.utf8Check());
        highBytes = highBytes || second.utf8Check().sawHighByte();
    } else if (!mine.tooComplex) {
        countInRecords(source, search, INT64_MAX, total);  // on from here alone
        utf8 = source.utf8Check().isUtf8Text();
        highBytes = source.utf8Check().sawHighByte();
    }
    if (onTrust && highBytes && !utf8) {
        source.checkUtf8WhileReading(false);
        return countSettled(source, options);
    }
    return counted(total, options);
}
