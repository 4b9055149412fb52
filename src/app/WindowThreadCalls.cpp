// Handing a call to the window thread and waiting until it has run there.
#include "app/WindowThreadCalls.h"

#include <utility>

void WindowThreadCalls::call(const std::function<void()>& work) {
    std::unique_lock lock(mMutex);
    mPending = &work;
    mTaken = false;
    mDone = false;
    mFailure = nullptr;
    lock.unlock();
    mWake();
    lock.lock();
    mDoneChanged.wait(lock, [this] { return mDone; });
    mPending = nullptr;
    if (mFailure) std::rethrow_exception(std::exchange(mFailure, nullptr));
}

void WindowThreadCalls::runPending() {
    std::unique_lock lock(mMutex);
    if (!mPending || mTaken || mDone) return;
    const std::function<void()>* work = mPending;
    mTaken = true;
    lock.unlock();
    // The caller waits meanwhile: the work may touch everything the window thread owns. A message
    // loop inside the work (a save's dialog) may call in here again, and finds nothing to do.
    std::exception_ptr failure;
    try {
        (*work)();
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    mFailure = failure;
    mDone = true;
    mDoneChanged.notify_all();
}
