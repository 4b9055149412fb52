// The stop flag, the engine's interrupter and the sleeps a stop ends.
#include "scripts/ScriptStop.h"

#include <chrono>

// One mutex covers the flag's setting, the sleepers' check and the interrupter, so a stop falls
// neither between a sleeper's check and its wait nor between storing an interrupter and testing
// the flag.
void ScriptStop::request() {
    std::lock_guard lock(mMutex);
    mRequested.store(true, std::memory_order_release);
    mWake.notify_all();
    if (mInterrupter) mInterrupter();
}

void ScriptStop::setInterrupter(std::function<void()> interrupter) {
    std::lock_guard lock(mMutex);
    mInterrupter = std::move(interrupter);
    if (mInterrupter && requested()) mInterrupter();
}

void ScriptStop::clearInterrupter() {
    std::lock_guard lock(mMutex);
    mInterrupter = nullptr;
}

bool ScriptStop::sleepFor(uint32_t milliseconds) {
    std::unique_lock lock(mMutex);
    // A stop already requested returns false without sleeping.
    return !mWake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return requested(); });
}
