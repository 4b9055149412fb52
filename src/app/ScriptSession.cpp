// Running scripts on a thread of their own, with the shell's save actions and a progress bar that is
// closed when the run ends.
#include "app/ScriptSession.h"

#include "platform/Platform.h"

ScriptSession::ScriptSession(Table& model, CommandHistory& commands, const Selection& selection,
                             ScriptOutput& output, ScriptShellActions actions)
    : mActions(std::move(actions)), mOutput(output), mRunner(model, commands, selection, *this, mRunOutput) {}

// The run may be blocked in runOnWindowThread, waiting for this thread, so it has to be served
// until it has finished; joining at once could wait forever. The collected output is not shown
// here, as that is done by finish().
ScriptSession::~ScriptSession() {
    if (!running()) return;
    requestStop();
    serveUntilFinished();
    mWorker.join();
}

void ScriptSession::runAll() {
    start(false);
    serveUntilFinished();
    finish();
}

void ScriptSession::runSelected() {
    start(true);
    serveUntilFinished();
    finish();
}

// A wake may bring a report, a call or the end of the run, so the end is tested again after each
// one. A report that arrives just before the end can be left over, and finish() serves it.
void ScriptSession::serveUntilFinished() {
    while (!finished()) {
        waitForWake();
        serve();
    }
}

// A second start is ignored until finish() has joined the thread, even if the run itself has
// ended. Stop request, watch and finished flag are reset before the thread exists, so that nothing
// left from the previous run can stop or end the new one.
void ScriptSession::start(bool selectedOnly) {
    if (running()) return;
    mRunner.stop().reset();
    {
        std::lock_guard lock(mWatchMutex);
        mWatch.reset();
    }
    mFinished.store(false, std::memory_order_release);
    mWorker = std::thread([this, selectedOnly] {
        try {
            if (selectedOnly)
                mRunner.RunSelectedScripts();
            else
                mRunner.RunAllScripts();
        } catch (...) {
            // The run's end could not be recorded (no memory for the undo step, say).
            mRunOutput.append(fromScriptText(describeCurrentException() + "\n", ScriptEncoding::Utf8));
        }
        // The flag is set before the wake: in the other order the window thread could wake, still
        // see an unfinished run, and go back to waiting for a wake that never comes.
        mFinished.store(true, std::memory_order_release);
        wake();
    });
}

// Taking the report puts kNoReport back, which lets the next report wake the window thread again.
void ScriptSession::serve() {
    const int64_t percent = mProgress.exchange(kNoReport, std::memory_order_acq_rel);
    if (percent != kNoReport && mActions.showProgress) mActions.showProgress(static_cast<int>(percent));
    mCalls.runPending();
}

void ScriptSession::finish() {
    if (!running()) return;
    // Joined before mRunOutput is read, as the run's thread fills it.
    mWorker.join();
    serve();  // the last progress report
    mOutput.clear();
    if (mRunOutput.holdsText()) {
        mOutput.append(mRunOutput.text());
        mOutput.show();
    }
    mRunOutput.clear();
    closeLeftOverProgress();
}

void ScriptSession::requestStop() {
    mRunner.stop().request();
    std::lock_guard lock(mWatchMutex);
    mWatch.stopRequested(platform::tickCount());
}

bool ScriptSession::unresponsiveQuestionDue() const {
    std::lock_guard lock(mWatchMutex);
    return running() && !finished() && mWatch.questionDue(platform::tickCount());
}

void ScriptSession::keepWaiting() {
    std::lock_guard lock(mWatchMutex);
    mWatch.keepWaiting(platform::tickCount());
}

int ScriptSession::saveTable() { return mActions.save ? mActions.save() : 0; }

int ScriptSession::saveTableAs(const std::u16string& path) { return mActions.saveAs ? mActions.saveAs(path) : 0; }

// Only the latest report counts: a script may report far more often than a bar can move.
void ScriptSession::showProgress(int percent) {
    // Only a report that finds the slot empty wakes the window thread. With 10, 11 and 12 reported
    // before one serve(), there is one wake and the bar is given 12.
    if (mProgress.exchange(percent, std::memory_order_acq_rel) == kNoReport) wake();
}

void ScriptSession::runOnWindowThread(const std::function<void()>& work) { mCalls.call(work); }

void ScriptSession::wake() {
    {
        std::lock_guard lock(mWakeMutex);
        mWakePending = true;
    }
    mWoken.notify_all();
    if (mActions.wake) mActions.wake();
}

// mWakePending remembers a wake that came before the wait began, so it is not lost; several wakes
// in between count as one.
void ScriptSession::waitForWake() {
    std::unique_lock lock(mWakeMutex);
    mWoken.wait(lock, [this] { return mWakePending; });
    mWakePending = false;
}

void ScriptSession::closeLeftOverProgress() {
    if (mActions.progressShown && mActions.progressShown() && mActions.closeProgress) mActions.closeProgress();
}
