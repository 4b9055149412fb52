// The write-behind thread: handing the written range to the system as the writer reports it.
#include "files/WriteBehind.h"

#include "platform/Platform.h"

#include <system_error>

void WriteBehind::written(int64_t end) {
    if (mUnavailable) return;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mWritten = end;
    }
    if (!mThread.joinable()) {
        try {
            mThread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            mUnavailable = true;
        }
        return;
    }
    mWake.notify_one();
}

void WriteBehind::finish() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mFinishing = true;
    }
    mWake.notify_one();
    if (mThread.joinable()) mThread.join();
}

void WriteBehind::run() {
    int64_t started = 0;  // everything before this has been handed to the system
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        mWake.wait(lock, [&] { return mFinishing || mWritten > started; });
        if (mFinishing) return;  // what is left goes out with the rest of the save
        const int64_t end = mWritten;
        lock.unlock();
        const bool taken = platform::startWriteBack(mFile, started, end - started);
        lock.lock();
        if (!taken) return;
        started = end;
    }
}
