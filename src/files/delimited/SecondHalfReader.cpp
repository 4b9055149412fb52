// Starting the helper of a pass in two halves at the record count's place past the middle.
#include "files/delimited/SecondHalfReader.h"

#include "files/delimited/RecordCounting.h"

namespace {
// Below this a helper thread costs more to start and join than it saves.
constexpr int64_t kSecondHalfFromBytes = int64_t(8) << 20;
}  // namespace

bool worthSecondHalf(int threads, const RecordSource& source) {
    if (threads == 1 || source.isWide()) return false;
    if (threads >= 2) return true;
    return source.fileBytes() >= kSecondHalfFromBytes && std::thread::hardware_concurrency() >= 2;
}

bool SecondHalfReader::start(const RecordSource& settled, const std::u16string& path, bool checkUtf8, Work work) {
    try {
        if (!openAtLineEndPastMiddle(mSource, settled, path, int64_t(settled.startOffset()), checkUtf8)) return false;
        mStart = mSource.position();
        mThread = std::thread([this, work = std::move(work)] {
            try {
                work(mSource, mStop);
                mFinished = !mStop.load(std::memory_order_relaxed);
            } catch (...) {
                // out of memory, say: the calling thread goes through this half itself
            }
        });
    } catch (...) {
        return false;  // no memory or no thread to be had
    }
    return true;
}
