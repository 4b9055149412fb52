#pragma once
// The profile of one column over its shown rows: how many numbers, texts and empty cells it holds,
// how many distinct values, the figures of its numbers, their histogram and its most frequent values.
//
// One pass over the rows gathers everything: texts are grouped by the table's text key (and keys
// that hold the same text are joined afterwards), numbers are sorted by value (1 and 1.0 are one
// value), which gives their groups, minimum, maximum and median at once. The most
// frequent values come in order of their count, largest first; values with the same count in the
// order they first appear going down the column, so the list is the same on every run.
#include <cstddef>
#include <cstdint>
#include <vector>

class Table;

struct ProfileValue {
    int32_t row = 0;     // the first shown row holding the value: its cell gives the value's text
    uint64_t count = 0;  // the shown cells holding it
};

struct NumberFigures {
    double min = 0, max = 0, mean = 0, median = 0;
    double deviation = 0;  // the sample standard deviation (n - 1), 0 for a single number
};

struct ColumnProfile {
    static constexpr size_t kTopValues = 10;
    static constexpr size_t kHistogramBins = 20;

    uint64_t numbers = 0, texts = 0, empty = 0;
    uint64_t distinct = 0;  // distinct numbers and texts; empty cells are no value
    // Over the numbers that are not NaN; present when there is one. NaN cells still count as numbers
    // and as a value of their own.
    bool hasFigures = false;
    NumberFigures figures;
    // kHistogramBins equal bins from min to max (the last one takes max), when hasFigures; a column
    // of one number value puts every number in the first bin.
    std::vector<uint64_t> histogram;
    std::vector<ProfileValue> top;  // at most kTopValues
    bool stopped = false;           // the user stopped the work: the figures are incomplete
};

// Profiles a column (1 .. colCount - 1) over the rows that are not hidden. On a big column the
// progress bar moves and the user can stop it.
ColumnProfile profileColumn(const Table& model, int32_t column);
