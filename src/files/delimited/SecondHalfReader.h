#pragma once
// A helper thread for work that goes through a delimited file's records in two halves: it reads
// from the first line end past the middle of the file to its end while the calling thread reads up
// to there. Only the calling thread's read can tell that place lies outside every quoted section:
// the helper's work counts when that read ends a record exactly there.
#include "files/delimited/RecordSource.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

// Whether a pass over the records takes a helper thread for the second half: `threads` 1 never, 2
// always (tests compare both ways), 0 for a big 8-bit file on a machine with two cores or more.
bool worthSecondHalf(int threads, const RecordSource& source);

class SecondHalfReader {
public:
    using Work = std::function<void(RecordSource& source, const std::atomic<bool>& stop)>;

    SecondHalfReader() = default;
    SecondHalfReader(const SecondHalfReader&) = delete;
    SecondHalfReader& operator=(const SecondHalfReader&) = delete;
    ~SecondHalfReader() {
        stop();
        join();
    }

    // Opens a source on the file of `settled` (path, its encoding and separator settled) at that
    // place, checking its bytes for UTF-8 when asked, and runs work there on the helper thread,
    // which should give up soon once `stop` is set. False when no such place or no thread was to be
    // had (nothing runs then).
    bool start(const RecordSource& settled, const std::u16string& path, bool checkUtf8, Work work);
    int64_t startOffset() const { return mStart; }
    void stop() { mStop = true; }
    void join() {
        if (mThread.joinable()) mThread.join();
    }
    // Joins the helper and closes its file (before the file may be replaced, where open files cannot be).
    void close() {
        join();
        mSource.close();
    }
    // The work ran to its end: it threw nothing (no memory, say) and was not stopped.
    bool finished() const { return mFinished; }
    // What the helper's source found of its bytes' encoding.
    const Utf8Check& utf8Check() const { return mSource.utf8Check(); }

private:
    RecordSource mSource;
    int64_t mStart = INT64_MAX;
    std::atomic<bool> mStop{false};
    bool mFinished = false;
    std::thread mThread;
};
