#pragma once
// The program's script runs (F5, F8). A run goes on on a thread of its own while the window thread
// keeps the window painted: the run hands the window thread what only it may do (save, resize, the
// run's undo step) and waits for it, reports progress without waiting, and can be stopped. A run
// never leaves the program locked: a progress bar that a script opened and did not close is closed
// when the run ends, which also lets input through again.
#include "app/UnresponsiveRun.h"
#include "app/WindowThreadCalls.h"
#include "scripts/ScriptHost.h"
#include "scripts/ScriptOutput.h"
#include "scripts/ScriptRunner.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class Table;
class CommandHistory;
struct Selection;

// What the scripts reach of the shell. All of it is called on the window thread except wake.
struct ScriptShellActions {
    std::function<int()> save;                         // the Save command
    std::function<int(const std::u16string&)> saveAs;  // save under this path
    std::function<void(int)> showProgress;             // one progress report
    std::function<bool()> progressShown;
    std::function<void()> closeProgress;
    // Called on the run's thread when the window thread has work: it should call serve() soon.
    // Must not wait for the window thread.
    std::function<void()> wake;
};

class ScriptSession : private ScriptShell {
public:
    ScriptSession(Table& model, CommandHistory& commands, const Selection& selection, ScriptOutput& output,
                  ScriptShellActions actions);
    ScriptSession(const ScriptSession&) = delete;
    ScriptSession& operator=(const ScriptSession&) = delete;
    // A run still going is stopped, served and waited for.
    ~ScriptSession();

    // A whole run, served from the calling thread until it ends.
    void runAll();
    void runSelected();

    // The window's way: start, then serve() whenever woken until finished(), then finish(). The
    // output is cleared and filled, and the progress bar closed, by finish().
    void start(bool selectedOnly);
    bool running() const { return mWorker.joinable(); }  // started and not yet finished
    bool finished() const { return mFinished.load(std::memory_order_acquire); }
    void serve();
    void finish();

    // Any thread: asks the run to end.
    void requestStop();
    bool stopRequested() { return mRunner.stop().requested(); }
    // Whether the user must now be asked about a run that a stop has not ended, and the answer to
    // wait on (asked again later).
    bool unresponsiveQuestionDue() const;
    void keepWaiting();

    // The window thread's reads of the table (painting) while a run may write it.
    std::unique_lock<std::mutex> lockTable() { return mRunner.lockTable(); }
    // Grows with every cell the scripts write: the window repaints when it has changed.
    uint64_t cellWriteCount() const { return mRunner.cellWriteCount(); }
    ScriptRunner& runner() { return mRunner; }

private:
    int saveTable() override;
    int saveTableAs(const std::u16string& path) override;
    void showProgress(int percent) override;
    void runOnWindowThread(const std::function<void()>& work) override;
    void wake();
    void waitForWake();
    void serveUntilFinished();
    void closeLeftOverProgress();

    // Outside every percentage a script can report.
    static constexpr int64_t kNoReport = std::numeric_limits<int64_t>::min();

    ScriptShellActions mActions;
    ScriptOutput& mOutput;
    CollectedOutput mRunOutput;  // filled on the run's thread, handed to mOutput when it ends
    ScriptRunner mRunner;
    WindowThreadCalls mCalls{[this] { wake(); }};
    std::atomic<int64_t> mProgress{kNoReport};  // the latest report not yet shown
    std::atomic<bool> mFinished{false};
    std::thread mWorker;
    std::mutex mWakeMutex;
    std::condition_variable mWoken;
    bool mWakePending = false;
    mutable std::mutex mWatchMutex;
    UnresponsiveRunWatch mWatch;
};
