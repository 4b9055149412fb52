#pragma once
// The user's request to stop the long operation at work on a table: an open, a save, a sort, a
// filter, a replace all, delete duplicates.
//
// The window raises it while the operation runs: on the operation's own thread from inside one of
// its progress reports (the progress bar pumps messages there), or from any other thread. So the
// request is an atomic flag that anyone may set at any time. The operation looks at it once per
// block of rows, never per cell, and gives up leaving the table (and any file it was writing) as
// it was before it started.
//
// A request belongs to the operation at work. The outermost operation forgets a request left from
// before as it starts (one raised after the previous operation last looked); an operation run
// inside another one (the read inside an open) keeps its caller's request. LongWork marks that span
// by begin() and end(), on the operation's thread.
#include <atomic>

class WorkStop {
public:
    void request() { mRequested.store(true, std::memory_order_relaxed); }
    bool requested() const { return mRequested.load(std::memory_order_relaxed); }

    void begin() {
        if (mDepth.fetch_add(1, std::memory_order_relaxed) == 0) mRequested.store(false, std::memory_order_relaxed);
    }
    void end() { mDepth.fetch_sub(1, std::memory_order_relaxed); }

private:
    std::atomic<bool> mRequested{false};
    std::atomic<int> mDepth{0};  // operations at work, the outermost and those inside it
};
