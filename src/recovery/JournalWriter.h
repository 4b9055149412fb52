#pragma once
// Appends records to one journal file from a thread of its own, so that the window never waits for
// the disk: a record handed over is on the disk (flushed and synced) within kJournalFlushMs.
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

// The longest a handed-over record waits before its write to disk starts.
constexpr uint32_t kJournalFlushMs = 500;

class JournalWriter {
public:
    JournalWriter() = default;
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;
    ~JournalWriter();

    // Creates the file (which must not exist), locks it as in use and writes `start`. False when the
    // file cannot be made.
    bool open(const std::u16string& path, const std::string& start);
    bool isOpen() const { return mFile != nullptr; }
    const std::u16string& path() const { return mPath; }

    // Hands bytes over to be written.
    void append(std::string bytes);
    // Waits until everything handed over is on the disk. False when a write failed.
    bool flush();
    // Stops the thread and closes the file; with remove, the file is deleted too.
    void close(bool remove);

    // Bytes handed over so far (the file's size once flushed).
    uint64_t bytesHandedOver() const { return mHandedOver; }

private:
    void run();

    std::u16string mPath;
    FILE* mFile = nullptr;
    std::thread mThread;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mWritten;
    std::string mPending;
    uint64_t mRequested = 0;  // bytes handed over, counted under the mutex
    uint64_t mOnDisk = 0;     // bytes known to be on the disk
    uint64_t mHandedOver = 0;
    bool mFailed = false;
    bool mStopping = false;
};
