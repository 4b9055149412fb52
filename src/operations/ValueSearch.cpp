// Reading the collected values' records once, and narrowing the values that meet the condition.
#include "operations/ValueSearch.h"

#include "model/Table.h"

namespace {
// How far ahead the memory of a value is asked for: its row, then its pool slot, then its text.
constexpr size_t kRowAhead = 16, kSlotAhead = 16, kTextAhead = 8;
}  // namespace

void ValueSearch::readRecords(const Table& model, int32_t column, const std::vector<ValueItem>& collected) {
    mModel = &model;
    mCollected = collected.data();
    mColumn = column;
    mSearched = false;
    mRecords.assign(collected.size(), CellRecord{});
    for (size_t i = 1; i < collected.size(); ++i) {
        if (i + kRowAhead < collected.size()) __builtin_prefetch(&model.cellAt(collected[i + kRowAhead].row, column));
        mRecords[i] = model.cellAt(collected[i].row, column);
    }
}

template <class Places>
void ValueSearch::keepMeeting(const Table& model, const Places& places, size_t count, const ConditionTest& test) {
    std::vector<uint32_t> kept;
    kept.reserve(count);
    std::u16string buffer;
    for (size_t i = 0; i < count; ++i) {
        // The texts lie scattered over the pool: ask for several at once rather than one by one.
        if (i + kSlotAhead < count) {
            const CellRecord& ahead = mRecords[places(i + kSlotAhead)];
            if (ahead.holdsText()) model.prefetchText(ahead.key());
        }
        if (i + kTextAhead < count) {
            const CellRecord& ahead = mRecords[places(i + kTextAhead)];
            if (ahead.holdsText()) model.prefetchTextEntry(ahead.key());
        }
        const uint32_t place = places(i);
        if (test.meets(recordText(model, mRecords[place], buffer))) kept.push_back(place);
    }
    mMatching = std::move(kept);
}

const std::vector<uint32_t>& ValueSearch::matching(const Table& model, int32_t column,
                                                   const std::vector<ValueItem>& collected,
                                                   FilterCondition condition, std::u16string_view text) {
    if (collected.empty()) {
        mMatching.clear();
        mSearched = false;
        return mMatching;
    }
    if (mModel != &model || mColumn != column || mCollected != collected.data() ||
        mRecords.size() != collected.size())
        readRecords(model, column, collected);
    const ConditionTest test(condition, text);
    if (mSearched && condition == mCondition && conditionNarrows(condition, mText, text)) {
        const std::vector<uint32_t> previous = std::move(mMatching);
        keepMeeting(model, [&](size_t i) { return previous[i]; }, previous.size(), test);
    } else {
        keepMeeting(model, [](size_t i) { return uint32_t(i + 1); }, collected.size() - 1, test);
    }
    mSearched = true;
    mCondition = condition;
    mText.assign(text);
    return mMatching;
}
