#pragma once
// What a comparison with another table leaves on the grid: the changed cells, the rows only this
// table has, the rows whose key repeats, and where rows only the other table has would come. The
// grid asks it how to paint a cell or a row header; F7 and Shift+F7 ask it for the next or the
// previous difference. It holds only row and column numbers: neither table is changed or kept.
#include "operations/TableCompare.h"

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

// Colours (0x00BBGGRR) of the marks.
inline constexpr uint32_t kChangedCellColour = 0x0080D0FF;   // orange: the cell differs
inline constexpr uint32_t kOnlyHereRowColour = 0x00C0F0C0;   // green: the row is only in this table
inline constexpr uint32_t kDuplicateKeyColour = 0x00D0D0D0;  // grey: its key repeats, it was not paired
inline constexpr uint32_t kOnlyThereLineColour = 0x002020E0;  // red: the other table has rows here

struct GridPosition {
    int32_t row = 0, col = 0;
    friend auto operator<=>(const GridPosition&, const GridPosition&) = default;
};

class ComparisonMarks {
public:
    // Marks the result of comparing this table (A) with another one (B); replaces earlier marks.
    void show(const TableComparison& result);
    void clear();
    bool active() const { return mActive; }
    const ComparisonSummary& summary() const { return mSummary; }

    // The fill of a data cell, when it has a mark: a changed cell, else the mark of its row.
    std::optional<uint32_t> cellFill(int32_t row, int32_t col) const;
    // The fill of a row's header, when the row has a mark.
    std::optional<uint32_t> rowFill(int32_t row) const;
    // Rows only the other table has would come right below this row (0: above the first row).
    bool otherRowsBelow(int32_t row) const { return mActive && mOtherRowsBelow.count(row) != 0; }

    // The first difference after (forward) or before `from` in reading order, a row at a time;
    // nothing when there is none that way.
    std::optional<GridPosition> nextDifference(GridPosition from, bool forward) const;

private:
    enum class RowMark : uint8_t { None, OnlyHere, DuplicateKey };
    static uint64_t keyOf(int32_t row, int32_t col) { return uint64_t(uint32_t(row)) | uint64_t(uint32_t(col)) << 32; }
    RowMark rowMark(int32_t row) const;

    bool mActive = false;
    ComparisonSummary mSummary;
    std::unordered_set<uint64_t> mChangedCells;
    std::vector<RowMark> mRowMarks;  // by row of this table
    std::unordered_set<int32_t> mOtherRowsBelow;
    std::vector<GridPosition> mStops;  // every difference in reading order, for F7 and Shift+F7
};
