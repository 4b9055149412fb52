#pragma once
// Asking a running script to stop from another thread: the flag the runner and the host calls look
// at, the engine's own way of breaking into code that makes no host call, and sleeps that a stop
// cuts short.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>

// Thrown by a host call once a stop was asked for: the script ends there.
struct ScriptStopped : std::runtime_error {
    ScriptStopped() : std::runtime_error("stopped") {}
};

class ScriptStop {
public:
    ScriptStop() = default;
    ScriptStop(const ScriptStop&) = delete;
    ScriptStop& operator=(const ScriptStop&) = delete;

    // Any thread. Sets the flag, wakes a stoppable sleep and runs the engine's interrupter.
    void request();
    bool requested() const { return mRequested.load(std::memory_order_acquire); }
    // Before a run starts, while no script runs.
    void reset() { mRequested.store(false, std::memory_order_release); }

    // The engine that runs the script installs how to break into it, for as long as it runs. The
    // interrupter is called on the thread that asks for the stop, under this object's lock: it
    // must be quick and must not wait for the script's thread. A stop already asked for runs it at
    // once. Clearing waits until a running interrupter is done, so that what it reaches stays alive.
    void setInterrupter(std::function<void()> interrupter);
    void clearInterrupter();

    // Sleeps for the time or until a stop is asked for; false when the sleep was cut short.
    bool sleepFor(uint32_t milliseconds);

private:
    std::atomic<bool> mRequested{false};
    std::mutex mMutex;
    std::condition_variable mWake;
    std::function<void()> mInterrupter;
};
