#pragma once
// Whether a long piece of work may hand part of itself to a second thread: the machine has a second
// core, and no test has asked for the one-thread way (which must give the same result).
#include <atomic>
#include <thread>

namespace second_thread {

inline std::atomic<bool>& heldBack() {
    static std::atomic<bool> held{false};
    return held;
}

inline bool allowed() { return !heldBack().load(std::memory_order_relaxed) && std::thread::hardware_concurrency() >= 2; }

// While one lives, work keeps to the thread that runs it.
class HoldBack {
public:
    HoldBack() : mWas(heldBack().exchange(true)) {}
    ~HoldBack() { heldBack().store(mWas); }
    HoldBack(const HoldBack&) = delete;
    HoldBack& operator=(const HoldBack&) = delete;

private:
    bool mWas;
};

}  // namespace second_thread
