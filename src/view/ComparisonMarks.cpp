// The marks of a comparison: looked up cell by cell as the grid paints, and walked by F7.
#include "view/ComparisonMarks.h"

#include <algorithm>

namespace {
// Turns a comparison's result into quick lookups for painting and a list of stops for jumping
// between differences. show() rebuilds it all: a hash set of changed cells, an array of row marks,
// the places of the other table's rows, and one stop for each of these. cellFill and rowFill read
// the marks, while nextDifference searches the stops by bisection and so depends on show() having
// sorted them.
constexpr int32_t kFirstDataColumn = 1;
}  // namespace

void ComparisonMarks::show(const TableComparison& result) {
    clear();
    mActive = true;
    mSummary = result.summary();
    mChangedCells.reserve(result.cells.size());
    int32_t lastRow = 0;
    for (const CellDifference& d : result.cells) {
        mChangedCells.insert(keyOf(d.rowA, d.col));
        mStops.push_back({d.rowA, d.col});
        lastRow = std::max(lastRow, d.rowA);
    }
    for (const int32_t r : result.onlyInA) lastRow = std::max(lastRow, r);
    for (const DuplicateKeyRow& d : result.duplicateKeys)
        if (!d.inB) lastRow = std::max(lastRow, d.row);
    // The array ends at the last marked row; rowMark answers None for rows beyond it.
    mRowMarks.assign(size_t(lastRow) + 1, RowMark::None);
    for (const int32_t r : result.onlyInA) {
        mRowMarks[size_t(r)] = RowMark::OnlyHere;
        mStops.push_back({r, kFirstDataColumn});
    }
    for (const DuplicateKeyRow& d : result.duplicateKeys)
        if (!d.inB) {
            // Written after the onlyInA marks, so a row in both lists shows as a duplicate key.
            mRowMarks[size_t(d.row)] = RowMark::DuplicateKey;
            mStops.push_back({d.row, kFirstDataColumn});
        }
    // One stop per place, however many rows are missing there. Place 0, above the first row, stops
    // at row 1.
    for (const int32_t below : result.onlyInBBelow)
        if (mOtherRowsBelow.insert(below).second) mStops.push_back({std::max(below, 1), kFirstDataColumn});
    std::sort(mStops.begin(), mStops.end());
    mStops.erase(std::unique(mStops.begin(), mStops.end()), mStops.end());
}

void ComparisonMarks::clear() {
    mActive = false;
    mSummary = {};
    mChangedCells.clear();
    mRowMarks.clear();
    mOtherRowsBelow.clear();
    mStops.clear();
}

ComparisonMarks::RowMark ComparisonMarks::rowMark(int32_t row) const {
    return row >= 0 && size_t(row) < mRowMarks.size() ? mRowMarks[size_t(row)] : RowMark::None;
}

std::optional<uint32_t> ComparisonMarks::rowFill(int32_t row) const {
    switch (rowMark(row)) {
        case RowMark::OnlyHere: return kOnlyHereRowColour;
        case RowMark::DuplicateKey: return kDuplicateKeyColour;
        case RowMark::None: break;
    }
    return std::nullopt;
}

std::optional<uint32_t> ComparisonMarks::cellFill(int32_t row, int32_t col) const {
    if (!mActive) return std::nullopt;
    if (mChangedCells.count(keyOf(row, col))) return kChangedCellColour;
    return rowFill(row);
}

std::optional<GridPosition> ComparisonMarks::nextDifference(GridPosition from, bool forward) const {
    if (forward) {
        // upper_bound skips a stop equal to `from`, as lower_bound with std::prev does backwards,
        // so repeated jumps move on.
        const auto next = std::upper_bound(mStops.begin(), mStops.end(), from);
        if (next == mStops.end()) return std::nullopt;
        return *next;
    }
    const auto next = std::lower_bound(mStops.begin(), mStops.end(), from);
    if (next == mStops.begin()) return std::nullopt;
    return *std::prev(next);
}
