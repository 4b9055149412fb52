// The journal's writing thread: it takes what was handed over, writes it, and syncs it to disk.
#include "recovery/JournalWriter.h"

#include "platform/Folders.h"
#include "platform/Platform.h"

#include <chrono>

// Bytes travel from append() through mPending to a writing thread driven by run(), which swaps the
// buffer out under mMutex and does the disk work with the lock released. mRequested counts the
// bytes accepted and mOnDisk those synced, so flush() waits for the second to reach the first.
// open() must succeed before bytes are accepted, and close() ends the thread before the file
// handle goes.
JournalWriter::~JournalWriter() { close(false); }

bool JournalWriter::open(const std::u16string& path, const std::string& start) {
    close(false);
    bool nameTaken = false;
    FILE* file = platform::createNewFile(path, nameTaken);
    if (!file) return false;
    if (!platform::tryLockFile(file) || std::fwrite(start.data(), 1, start.size(), file) != start.size() ||
        !platform::flushToDisk(file)) {
        std::fclose(file);
        platform::removeFile(path);
        return false;
    }
    mPath = path;
    mFile = file;
    mPending.clear();
    // The start bytes are synced already, so the counters begin equal: after 40 start bytes and an
    // append of 10, mRequested is 50 and mOnDisk still 40.
    mRequested = mOnDisk = mHandedOver = start.size();
    mFailed = false;
    mStopping = false;
    mThread = std::thread([this] { run(); });
    return true;
}

void JournalWriter::append(std::string bytes) {
    if (!mFile || bytes.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mPending += bytes;
        mRequested += bytes.size();
        mHandedOver = mRequested;
    }
    mWake.notify_one();
}

bool JournalWriter::flush() {
    if (!mFile) return false;
    std::unique_lock<std::mutex> lock(mMutex);
    // Read once, so that bytes appended during the wait do not prolong it.
    const uint64_t wanted = mRequested;
    mWake.notify_one();
    mWritten.wait(lock, [&] { return mOnDisk >= wanted || mFailed; });
    return !mFailed;
}

void JournalWriter::run() {
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        mWake.wait(lock, [&] { return mStopping || !mPending.empty(); });
        // A stop alone does not end the loop: bytes still pending are written first.
        if (mPending.empty() && mStopping) return;
        // A short pause gathers a burst of commands into one write and one sync.
        mWake.wait_for(lock, std::chrono::milliseconds(kJournalFlushMs / 10), [&] { return mStopping; });
        std::string batch;
        batch.swap(mPending);
        // Taken under the same lock as the swap, so it covers exactly this batch; later bytes land
        // in mPending above it.
        const uint64_t upTo = mRequested;
        lock.unlock();
        const bool written = std::fwrite(batch.data(), 1, batch.size(), mFile) == batch.size() &&
                             platform::flushToDisk(mFile);
        lock.lock();
        if (written)
            mOnDisk = upTo;
        else
            mFailed = true;  // the journal is no longer whole: waiters learn it, nothing more is written
        mWritten.notify_all();
        if (mFailed) {
            mWake.wait(lock, [&] { return mStopping; });
            return;
        }
    }
}

void JournalWriter::close(bool remove) {
    if (!mFile) return;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    // run() uses mFile without the lock, so the thread must have ended before the file is closed.
    if (mThread.joinable()) mThread.join();
    std::fclose(mFile);
    mFile = nullptr;
    if (remove) platform::removeFile(mPath);
    mPath.clear();
}
