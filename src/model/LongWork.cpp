// Marking a long operation's span, reporting its phases' progress and looking at the stop request.
#include "model/LongWork.h"

#include "model/Table.h"
#include "model/WorkStop.h"

#include <algorithm>

namespace {
constexpr int64_t kEnded = 100;  // the report that takes the bar away
}  // namespace

LongWork::LongWork(const Table& model) : mModel(model), mStop(model.workStop()) { mStop.begin(); }

LongWork::~LongWork() {
    if (mShown >= 0) mModel.reportProgress(kEnded);
    mStop.end();
}

bool LongWork::stopped() const { return mStop.requested(); }

void LongWork::phase(int64_t units, int64_t from, int64_t to) {
    mUnits = units;
    mFrom = from;
    mTo = to;
    mDone = 0;
    // A stop already seen stays seen: the next step() answers it.
    if (mNextCheck != 0) mNextCheck = kUnitsPerCheck;
}

bool LongWork::checkpoint() {
    if (!mStop.requested() && mUnits > 0) {
        const int64_t percent = mFrom + (mTo - mFrom) * std::min(mDone, mUnits) / mUnits;
        if (percent != mShown) {
            mShown = percent;
            mModel.reportProgressStep(percent);
        }
    }
    if (mStop.requested()) {
        mNextCheck = 0;  // every later step comes straight back here
        return false;
    }
    mNextCheck = mDone + kUnitsPerCheck;
    return true;
}
