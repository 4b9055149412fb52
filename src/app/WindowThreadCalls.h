#pragma once
// Work that the thread of a script run hands to the window thread and waits for: saving the table,
// resizing it, the run's undo step. The window thread runs it when it is told there is work.
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

class WindowThreadCalls {
public:
    // wake tells the window thread (from the calling thread) that a call waits; it must not wait.
    explicit WindowThreadCalls(std::function<void()> wake) : mWake(std::move(wake)) {}
    WindowThreadCalls(const WindowThreadCalls&) = delete;
    WindowThreadCalls& operator=(const WindowThreadCalls&) = delete;

    // The run's thread (one at a time): runs work on the window thread and returns once it is done,
    // rethrowing what it threw.
    void call(const std::function<void()>& work);
    // The window thread: runs the waiting call, if there is one.
    void runPending();

private:
    std::function<void()> mWake;
    std::mutex mMutex;
    std::condition_variable mDoneChanged;
    const std::function<void()>* mPending = nullptr;
    bool mTaken = false;  // the window thread is running it
    bool mDone = false;
    std::exception_ptr mFailure;
};
