// Counting and skipping records: the scan shortcut where whole records lie in the input, the full
// reader elsewhere, and a helper thread for the second half of a big 8-bit file.
#include "files/delimited/RecordCounting.h"

#include "files/delimited/RecordMarks.h"
#include "platform/Platform.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

// The counting and skipping passes work on the source's input and checks directly, as its own
// reading does.
class RecordCounting {
public:
    struct SecondHalfCount;

    static int64_t countPass(RecordSource& source, int64_t every, const std::function<bool(int64_t)>& keepCounting,
                             SecondHalfCount* second, FILE* timingOutput);
    static bool startSecondHalfCount(RecordSource& source, const std::u16string& path, SecondHalfCount& second,
                                     int64_t from, bool checkUtf8);
    static bool openAtLineEndPastMiddle(RecordSource& helper, const RecordSource& source, const std::u16string& path,
                                        int64_t from, bool checkUtf8);
    static void countSecondHalf(SecondHalfCount& second);
    static int64_t skip(RecordSource& source, int64_t n);
    static int64_t skipInTwoParts(RecordSource& source, const std::u16string& path, int64_t n, int64_t markEvery,
                                  int64_t minimumBytes);
    static int64_t skipWithHelper(RecordSource& source, SecondHalfCount& second, int64_t n);
};

// The helper's half of a counting pass in two parts: its own source reads from `start` (just after
// a line end) to the end of the file, checking for UTF-8 on the way as the whole pass would.
struct RecordCounting::SecondHalfCount {
    RecordSource source;
    int64_t start = -1;
    int64_t records = 0;
    bool finished = false;  // counted to the end or to `enough` (not stopped, no failure)
    std::atomic<bool> stop{false};
    std::atomic<int64_t> enough{INT64_MAX};  // the records the helper need count at most
    int64_t markEvery = 0;                   // 0: no notes of where records start
    std::vector<RecordMark> marks;           // where record 0, markEvery, 2 markEvery, ... start
    std::thread thread;

    // Stops the helper (when told to) and waits for it.
    void join(bool stopFirst) {
        if (stopFirst) stop = true;
        if (thread.joinable()) thread.join();
    }
    ~SecondHalfCount() { join(true); }
};

void RecordCounting::countSecondHalf(SecondHalfCount& second) {
    RecordSource& source = second.source;
    try {
        while (!second.stop.load(std::memory_order_relaxed) &&
               second.records < second.enough.load(std::memory_order_relaxed) && source.hasMoreRecords()) {
            int64_t limit = INT64_MAX;
            if (second.markEvery > 0) {
                if (second.records % second.markEvery == 0 &&
                    (second.marks.empty() || second.marks.back().record != second.records))
                    second.marks.push_back({second.records, source.position()});
                limit = second.markEvery - second.records % second.markEvery;
            }
            if (int64_t skipped = source.skipPlainRecords(limit)) {
                second.records += skipped;
            } else {
                source.passRecord();
                ++second.records;
            }
        }
        second.finished = !second.stop.load(std::memory_order_relaxed);
    } catch (...) {
        // out of memory for a long record: the main pass counts this half itself
    }
}

bool RecordCounting::openAtLineEndPastMiddle(RecordSource& helper, const RecordSource& source,
                                             const std::u16string& path, int64_t from, bool checkUtf8) {
    const int64_t size = platform::fileSize(source.mFile);
    const int64_t middle = from + (size - from) / 2;
    if (!helper.openAt(path, source, middle, source.mInputUnits)) return false;
    if (!helper.passLineFeed()) return false;
    const int64_t start = helper.position();
    if (start >= size) return false;
    helper.seek(start);  // the check of its bytes starts at the line end
    helper.mCheckingUtf8 = checkUtf8;
    helper.mUtf8 = Utf8Check{};
    return true;
}

// Opens the helper's source at the first line end past the middle of the file from `from` on and
// starts it, checking the bytes it reads for UTF-8 when asked.
bool RecordCounting::startSecondHalfCount(RecordSource& source, const std::u16string& path, SecondHalfCount& second,
                                          int64_t from, bool checkUtf8) {
    if (!openAtLineEndPastMiddle(second.source, source, path, from, checkUtf8)) return false;
    second.start = second.source.position();
    second.thread = std::thread([&second] { countSecondHalf(second); });
    return true;
}

int64_t RecordCounting::countPass(RecordSource& source, int64_t every,
                                  const std::function<bool(int64_t)>& keepCounting, SecondHalfCount* second,
                                  FILE* timingOutput) {
    if (!source.mFile) return 0;
    const uint64_t started = platform::tickCount();
    // The pass reads every byte anyway: a file without a byte order mark is told UTF-8 or ANSI by
    // all of it, so that text far into the file is not misread.
    source.mCheckingUtf8 = source.mUnitSize == 1 && source.mStartOffset == 0 && !source.mEncodingFixed;
    source.mUtf8 = Utf8Check{};
    source.rewind();
    // The first record boundary past the middle of the file is kept for readers that split it.
    source.mBoundaryOffset = source.mBoundaryRecord = -1;
    source.mMiddle = static_cast<int64_t>(source.mStartOffset) +
                     (platform::fileSize(source.mFile) - static_cast<int64_t>(source.mStartOffset)) / 2;
    auto noteBoundary = [&source](int64_t recordsBefore) {
        if (source.mBoundaryOffset < 0 && source.position() >= source.mMiddle && source.hasMoreRecords()) {
            source.mBoundaryOffset = source.position();
            source.mBoundaryRecord = recordsBefore;
        }
    };
    int64_t count = 0;
    int64_t nextReport = every > 0 ? every : INT64_MAX;
    bool stopped = false;
    SecondHalfCount* const helper = second;
    bool helped = false;  // the helper's count of the second half stands for the rest
    while (source.hasMoreRecords()) {
        if (second) {
            // Up to the helper's start, never past it in one step; there, the helper's count holds
            // when a record ends exactly at its start, and this pass goes on alone otherwise.
            const int64_t at = source.position();
            if (at >= second->start) {
                second->join(at != second->start);
                helped = at == second->start && second->finished;
                second = nullptr;
                if (helped) break;
                continue;
            }
            if (int64_t skipped = source.skipPlainRecords(INT64_MAX, second->start)) {
                count += skipped;
                continue;
            }
            source.passRecord();
            ++count;
            continue;
        }
        if (int64_t skipped =
                source.skipPlainRecords(INT64_MAX, source.mBoundaryOffset < 0 ? source.mMiddle : INT64_MAX)) {
            count += skipped;
        } else {
            source.passRecord();
            ++count;
        }
        noteBoundary(count);
        if (count >= nextReport && keepCounting) {
            nextReport = (count / every + 1) * every;
            if (!keepCounting(count)) {
                stopped = true;
                break;
            }
        }
    }
    if (second) {  // the file ended before the helper's start (it shrank): its count is not wanted
        second->join(true);
        second = nullptr;
    }
    bool utf8 = source.mUtf8.isUtf8Text();
    if (helped) {
        // This pass checked the bytes up to the helper's start (a line end, where no sequence is
        // cut) and perhaps a little past it; the helper checked everything from there.
        utf8 = partsAreUtf8Text(source.mUtf8, helper->source.mUtf8);
        if (helper->records > 0) {
            source.mBoundaryOffset = helper->start;
            source.mBoundaryRecord = count;
        }
        count += helper->records;
    }
    if (source.mCheckingUtf8 && !stopped) source.mKind = utf8 ? SourceEncoding::Utf8 : SourceEncoding::Ansi;
    source.mOnlyAscii = source.mCheckingUtf8 && !stopped && !source.mUtf8.sawHighByte() &&
                        !(helped && helper->source.mUtf8.sawHighByte());
    source.mCheckingUtf8 = false;
    source.rewind();
    if (timingOutput) {
        std::fprintf(timingOutput, "Spend: %llu\n", static_cast<unsigned long long>(platform::tickCount() - started));
        std::fflush(timingOutput);
    }
    return count;
}

int64_t RecordCounting::skip(RecordSource& source, int64_t n) {
    int64_t skipped = 0;
    while (skipped < n && source.hasMoreRecords()) {
        if (int64_t plain = source.skipPlainRecords(n - skipped)) {
            skipped += plain;
            continue;
        }
        source.passRecord();
        ++skipped;
    }
    source.mFieldCount = 0;
    return skipped;
}

int64_t RecordCounting::skipInTwoParts(RecordSource& source, const std::u16string& path, int64_t n,
                                       int64_t markEvery, int64_t minimumBytes) {
    if (!source.mFile || source.mUnitSize != 1 || n <= 0 || source.fileBytes() - source.position() < minimumBytes)
        return skip(source, n);
    SecondHalfCount second;
    second.markEvery = std::max<int64_t>(markEvery, 1);
    try {
        if (!startSecondHalfCount(source, path, second, source.position(), source.mCheckingUtf8))
            return skip(source, n);
    } catch (...) {
        return skip(source, n);  // no helper to be had
    }
    int64_t skipped = 0;
    while (skipped < n && source.hasMoreRecords()) {
        const int64_t at = source.position();
        if (at >= second.start) {
            if (at == second.start) return skipped + skipWithHelper(source, second, n - skipped);
            second.join(true);  // the helper started inside a quoted section: its findings are wrong
            return skipped + skip(source, n - skipped);
        }
        if (int64_t plain = source.skipPlainRecords(n - skipped, second.start)) {
            skipped += plain;
            continue;
        }
        source.passRecord();
        ++skipped;
    }
    second.join(true);  // the records to skip ended before the helper's start
    source.mFieldCount = 0;
    return skipped;
}

// At the helper's start, n records before the end of the skip: on from the helper's last note
// before it. What the helper found of the bytes' encoding joins this source's check, which starts
// anew at the note (a record's start, where no sequence is cut); the bytes between this source's
// last read and the note were all the helper's.
int64_t RecordCounting::skipWithHelper(RecordSource& source, SecondHalfCount& second, int64_t n) {
    second.enough = n;
    second.join(false);
    const RecordMark* note = nullptr;
    for (const RecordMark& mark : second.marks)
        if (mark.record <= n) note = &mark;
    if (!second.finished || !note) return skip(source, n);
    if (source.mCheckingUtf8) {
        Utf8Check joined;
        joined.addFindingsOf(source.mUtf8);
        joined.addFindingsOf(second.source.mUtf8);
        source.mUtf8 = joined;
    }
    source.seek(note->offset);
    return note->record + skip(source, n - note->record);
}

int64_t countRecords(RecordSource& source, FILE* timingOutput) { return countRecords(source, 0, {}, timingOutput); }

int64_t countRecords(RecordSource& source, int64_t every, const std::function<bool(int64_t)>& keepCounting,
                     FILE* timingOutput) {
    return RecordCounting::countPass(source, every, keepCounting, nullptr, timingOutput);
}

int64_t countRecordsInTwoParts(RecordSource& source, const std::u16string& path, FILE* timingOutput) {
    if (!source.isOpen() || source.isWide()) return countRecords(source, timingOutput);
    RecordCounting::SecondHalfCount second;
    try {
        const int64_t from = static_cast<int64_t>(source.startOffset());
        if (!RecordCounting::startSecondHalfCount(source, path, second, from, from == 0))
            return countRecords(source, timingOutput);
    } catch (...) {
        return countRecords(source, timingOutput);  // no helper to be had: one thread counts everything
    }
    return RecordCounting::countPass(source, 0, {}, &second, timingOutput);
}

bool openAtLineEndPastMiddle(RecordSource& helper, const RecordSource& source, const std::u16string& path,
                             int64_t from, bool checkUtf8) {
    return RecordCounting::openAtLineEndPastMiddle(helper, source, path, from, checkUtf8);
}

bool partsAreUtf8Text(const Utf8Check& first, const Utf8Check& rest) {
    const bool restClean = !rest.foundInvalid() && (rest.isUtf8Text() || !rest.sawHighByte());
    return !first.foundInvalid() && restClean && (first.sawHighByte() || rest.sawHighByte());
}

int64_t skipRecords(RecordSource& source, int64_t n) { return RecordCounting::skip(source, n); }

int64_t skipRecordsInTwoParts(RecordSource& source, const std::u16string& path, int64_t n, int64_t markEvery,
                              int64_t minimumBytes) {
    return RecordCounting::skipInTwoParts(source, path, n, markEvery, minimumBytes);
}
