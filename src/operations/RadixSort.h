#pragma once
// A stable sort of rows by a 64-bit key, in linear time: what the sort and the value lists need
// on tables of millions of rows.
#include <cstddef>
#include <cstdint>
#include <vector>

class LongWork;

struct KeyedRow {
    uint64_t key;
    int32_t row;
};

// Sorts by key, ascending; rows with equal keys keep their order. With a work given, every pass
// over the items counts as steps of it, and a stop leaves the items in some order of their own.
void stableSortByKey(std::vector<KeyedRow>& items, LongWork* work = nullptr);
// The steps stableSortByKey takes at most for n items: one pass to count, one per key byte.
int64_t sortSteps(size_t n);

// A key that orders doubles as numbers: -0 equals 0, and every NaN is one value above +infinity.
uint64_t numberOrderKey(double value);
