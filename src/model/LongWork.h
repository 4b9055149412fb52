#pragma once
// One long operation on a table as the user sees it: the span in which a stop request counts (see
// WorkStop), and the progress reports that move the bar through the operation's phases.
//
// An operation that has no progress reports of its own (a sort, a filter, a replace all) names each
// phase: how many units of work it holds (rows, texts, keys) and the stretch of the bar it takes.
// Then it calls step() after every unit, which costs a count and a compare: only once per block of
// units does it report the percentage reached, when that moved, and look at the stop request. So a
// small table never shows the bar, and checking for a stop costs nothing measurable. Once a stop
// was seen, every step() says so at once. Readers and writers, which report progress themselves,
// only ask stopped() where they report.
//
// When the work reported anything, it reports 100 as it ends, however it ends: the bar goes away.
#include <cstdint>

class Table;
class WorkStop;

class LongWork {
public:
    // Units done between two looks at the stop request; a progress report comes only with a look.
    static constexpr int64_t kUnitsPerCheck = 4096;

    explicit LongWork(const Table& model);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // The user asked to stop this work.
    bool stopped() const;

    // The next phase: `units` units of work, over which the bar moves from `from` to `to` percent.
    void phase(int64_t units, int64_t from, int64_t to);
    // One unit (or `units` units) of the phase done; false when the work is to stop.
    bool step() { return ++mDone < mNextCheck || checkpoint(); }
    bool steps(int64_t units) {
        mDone += units;
        return mDone < mNextCheck || checkpoint();
    }

private:
    bool checkpoint();

    const Table& mModel;
    WorkStop& mStop;
    int64_t mUnits = 0, mFrom = 0, mTo = 0;
    int64_t mDone = 0;
    int64_t mNextCheck = kUnitsPerCheck;
    int64_t mShown = -1;  // the percentage last reported; -1: none yet
};
