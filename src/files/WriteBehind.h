#pragma once
// Starts the write-out of a file while it is still being written, on a thread of its own, as the
// writer reports how far it got. Some file systems (ext4) write out a file that is renamed over
// another before the rename returns, so that a crash cannot leave an empty file where the old one
// was; a save of gigabytes would wait for all of that at its very end. Started early, the work runs
// beside the writing, on another core.
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>

class WriteBehind {
public:
    explicit WriteBehind(FILE* file) : mFile(file) {}
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;
    ~WriteBehind() { finish(); }

    // The bytes before `end` are written; the thread starts with the first report.
    void written(int64_t end);
    // Waits for the thread: the file may be closed afterwards.
    void finish();

private:
    void run();

    FILE* mFile;
    std::mutex mMutex;
    std::condition_variable mWake;
    int64_t mWritten = 0;  // reported by the writer
    bool mFinishing = false;
    bool mUnavailable = false;  // the system takes no such request, or no thread could be had
    std::thread mThread;
};
