#pragma once
// Whether a long piece of work may hand part of itself to a second thread: the machine has a second
// core, and no test has asked for the one-thread way (which must give the same result).
#include <atomic>
#include <exception>
#include <system_error>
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

// Runs `here` on this thread and `beside` on a second one at the same time when work may be shared;
// otherwise (or when no thread can be had) the one after the other. Returns once both are done; an
// exception of either reaches the caller after both have ended. The two must not touch the same data.
template <class Here, class Beside>
void runBoth(Here here, Beside beside) {
    std::thread second;
    std::exception_ptr besideFailure;
    if (allowed()) {
        try {
            second = std::thread([&] {
                try {
                    beside();
                } catch (...) {
                    besideFailure = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
        }
    }
    if (!second.joinable()) {
        here();
        beside();
        return;
    }
    try {
        here();
    } catch (...) {
        second.join();
        throw;
    }
    second.join();
    if (besideFailure) std::rethrow_exception(besideFailure);
}

}  // namespace second_thread
