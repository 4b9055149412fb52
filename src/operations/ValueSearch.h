#pragma once
// The filter pop-up's condition over the values it collected, from one keystroke to the next. The
// values' records are read once, their texts straight from the pool; a text that makes the
// condition only stricter (see conditionNarrows) looks only at the values the previous text left.
// What it finds is always what a fresh search finds, as long as the table does not change meanwhile
// (the pop-up closes as soon as the user turns to the table).
#include "model/CellRecord.h"
#include "operations/FilterCondition.h"
#include "operations/FilterValues.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Table;

class ValueSearch {
public:
    // Reads the records of the collected values ahead of the first search (the pop-up opening), so
    // that the first keystroke costs no more than the next ones.
    void prepare(const Table& model, int32_t column, const std::vector<ValueItem>& collected) {
        readRecords(model, column, collected);
    }
    // The places in collected (from 1: place 0 is select all) of the values whose text (the model's
    // text of the item's row in this column) meets the condition with text, in their order there.
    const std::vector<uint32_t>& matching(const Table& model, int32_t column, const std::vector<ValueItem>& collected,
                                          FilterCondition condition, std::u16string_view text);

private:
    void readRecords(const Table& model, int32_t column, const std::vector<ValueItem>& collected);
    template <class Places>
    void keepMeeting(const Table& model, const Places& places, size_t count, const ConditionTest& test);

    const Table* mModel = nullptr;
    const ValueItem* mCollected = nullptr;
    int32_t mColumn = 0;
    std::vector<CellRecord> mRecords;  // of each collected item's row, place 0 unused
    std::vector<uint32_t> mMatching;
    bool mSearched = false;  // mMatching holds the result of the condition and text below
    FilterCondition mCondition = FilterCondition::Contains;
    std::u16string mText;
};
