#pragma once
// A stable sort of rows by a 64-bit key, in linear time: what the sort and the value lists need
// on tables of millions of rows.
#include <cstdint>
#include <vector>

struct KeyedRow {
    uint64_t key;
    int32_t row;
};

// Sorts by key, ascending; rows with equal keys keep their order.
void stableSortByKey(std::vector<KeyedRow>& items);

// A key that orders doubles as numbers: -0 equals 0, and every NaN is one value above +infinity.
uint64_t numberOrderKey(double value);
