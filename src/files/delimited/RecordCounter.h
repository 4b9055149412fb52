#pragma once
// Counts the records of a file on a thread of its own, so that a window stays usable while a very
// large file is counted. At most one count runs per counter; it is stopped and joined before
// another starts and when the counter goes away.
#include "files/delimited/RecordMarks.h"
#include "files/delimited/RecordSource.h"

#include <atomic>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

// What a finished count found.
struct RecordCount {
    int64_t records = 0;
    SourceEncoding encoding = SourceEncoding::Ansi;  // for a file without a byte order mark: UTF-8 or ANSI
    RecordMarks marks;  // record starts met on the way, about every kReportEvery records
};

class RecordCounter {
public:
    // How often the running count is reported.
    static constexpr int64_t kReportEvery = 10153;

    // Called on the counting thread: with the count so far (finished false) about every
    // kReportEvery records, then once with the final count (finished true). It must only hand the
    // figure on (post it to a window, store it); it must not call back into the counter.
    using Report = std::function<void(int64_t count, bool finished)>;

    // timingOutput: where each count writes its "Spend: <ms>" line (null: nowhere).
    explicit RecordCounter(FILE* timingOutput = stdout) : mTimingOutput(timingOutput) {}
    RecordCounter(const RecordCounter&) = delete;
    RecordCounter& operator=(const RecordCounter&) = delete;
    ~RecordCounter() { stop(); }

    // Stops a count that is running, then counts the file at path (comma-separated for the kinds
    // that are, tab-separated otherwise, the separator sniffed from the first record as a reader
    // does). A file that cannot be opened reports a final count of 0.
    void start(std::u16string path, Report report);
    // Asks the count to stop and waits for its thread to end (at once when none runs).
    void stop();
    // Waits for the thread of a count that has reported its end.
    void join() {
        if (mThread.joinable()) mThread.join();
    }
    // The result of the last count that ran to its end (after join or stop).
    std::optional<RecordCount> result() const { return mThread.joinable() ? std::nullopt : mResult; }

private:
    void run(const std::u16string& path, const Report& report);

    FILE* mTimingOutput;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::optional<RecordCount> mResult;  // written by the thread before it reports its end
};

// The size of the file at path in bytes, or -1 when it cannot be opened.
int64_t fileSizeOf(const std::u16string& path);

// The separator a file of this path's kind is counted with.
char16_t countingSeparatorFor(const std::u16string& path);
