// Keeping the places of a table's rows and columns in its source file as the table changes shape.
#include "model/SourceMap.h"

#include "platform/Platform.h"

#include <algorithm>

// Two arrays run parallel to the table, a packed place per row and a field index per column, and
// the structural edits here repeat on them the shift, cut or permutation the table makes, so that
// index r goes on meaning row r. start sizes both with the rows at kNone, and setRow fills the
// places in later. A non-empty row array is what makes the map active; without it the structural
// edits do nothing. Places and fields copied out before an erase go back only once the rows or
// columns exist again, since setRow and setColumn ignore an index out of range.
void SourceMap::start(std::u16string path, const FileIdentity& identity, int32_t rows, int32_t columns) {
    mPath = std::move(path);
    mIdentity = identity;
    // The places of a big file's rows are written once each, front to back: large pages spare a
    // page fault for every few hundred rows.
    const size_t count = static_cast<size_t>(std::max(rows, 0));
    // The old buffer goes before the new one is reserved, so the two are never held together.
    // reserve writes no element, which lets the advice come before assign first touches the pages.
    if (count > mRows.capacity()) {
        std::vector<uint64_t>().swap(mRows);
        mRows.reserve(count);
        platform::adviseLargePages(mRows.data(), count * sizeof(uint64_t));
    }
    mRows.assign(count, RecordPlace::kNone);
    setColumnsInPlace(columns);
}

void SourceMap::setColumnsInPlace(int32_t columns, int32_t fields) {
    // Column 0 reads no field, hence columns - 1 as the limit. With 4 columns and 2 fields the map
    // becomes -1, 0, 1, -1; 9 fields would be cut to 3.
    mSourceFields = std::clamp(fields, 0, std::max(columns - 1, 0));
    mColumns.resize(static_cast<size_t>(std::max(columns, 0)));
    for (size_t c = 0; c < mColumns.size(); ++c)
        mColumns[c] = static_cast<int32_t>(c) <= mSourceFields ? static_cast<int32_t>(c) - 1 : -1;
}

void SourceMap::clear() {
    mPath.clear();
    mIdentity = FileIdentity{};
    mAsciiOnly = false;
    mSourceFields = 0;
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<uint64_t>().swap(mRows);
    std::vector<int32_t>().swap(mColumns);
}

bool SourceMap::columnsInPlace() const {
    for (size_t c = 1; c < mColumns.size(); ++c) {
        const int32_t wanted = static_cast<int32_t>(c) - 1;
        if (mColumns[c] == wanted) continue;
        // Only columns added after every field of the widest record may read none.
        if (wanted < mSourceFields) return false;
        if (mColumns[c] != -1) return false;
    }
    // The loop can't notice fields cut off at the end: with 2 source fields, columns -1, 0 pass
    // it, but 1 >= 2 fails here. The signed cast makes an empty map count as -1 instead of
    // wrapping.
    return static_cast<int64_t>(mColumns.size()) - 1 >= mSourceFields;
}

void SourceMap::resizeRows(int32_t rows) {
    if (active()) mRows.resize(static_cast<size_t>(std::max(rows, 0)), RecordPlace::kNone);
}

void SourceMap::insertRows(int32_t at, int32_t n) {
    if (!active() || n <= 0) return;
    const size_t p = std::min(static_cast<size_t>(std::max(at, 0)), mRows.size());
    mRows.insert(mRows.begin() + static_cast<std::ptrdiff_t>(p), static_cast<size_t>(n), RecordPlace::kNone);
}

// Merges by final index: places A, B, C with positions 1 and 3 give A, none, B, none, C. Positions
// must ascend without repeats, because one that is passed over never matches and holds up those
// behind it.
void SourceMap::insertRowsAt(const std::vector<int32_t>& positions) {
    if (!active() || positions.empty()) return;
    std::vector<uint64_t> rows;
    rows.reserve(mRows.size() + positions.size());
    size_t nextNew = 0, nextOld = 0;
    for (size_t j = 0, total = mRows.size() + positions.size(); j < total; ++j) {
        if (nextNew < positions.size() && static_cast<size_t>(positions[nextNew]) == j) {
            rows.push_back(RecordPlace::kNone);
            ++nextNew;
        } else {
            rows.push_back(nextOld < mRows.size() ? mRows[nextOld++] : RecordPlace::kNone);
        }
    }
    mRows.swap(rows);
}

// order holds absolute row numbers and must be a permutation of the range; only its size is
// checked here. With first 5 and order 7, 5, 6, forward gives row 5 the old place of row 7, while
// backward sends the old place of row 5 to row 7, so one undoes the other.
void SourceMap::reorderRows(int32_t first, const std::vector<int32_t>& order, bool forward) {
    if (!active() || first < 0 || static_cast<size_t>(first) + order.size() > mRows.size()) return;
    const std::vector<uint64_t> old(mRows.begin() + first, mRows.begin() + first + static_cast<std::ptrdiff_t>(order.size()));
    for (size_t i = 0; i < order.size(); ++i) {
        if (forward)
            mRows[static_cast<size_t>(first) + i] = old[static_cast<size_t>(order[i] - first)];
        else
            mRows[static_cast<size_t>(order[i])] = old[i];
    }
}

void SourceMap::eraseRows(int32_t first, int32_t last) {
    if (!active() || first < 0 || first > last || static_cast<size_t>(last) >= mRows.size()) return;
    mRows.erase(mRows.begin() + first, mRows.begin() + last + 1);
}

// Compacts in place: to never passes r, so no place is overwritten before it is read. Rows beyond
// the end of doomed are kept.
void SourceMap::eraseRowSet(const std::vector<char>& doomed) {
    if (!active()) return;
    size_t to = 0;
    for (size_t r = 0; r < mRows.size(); ++r)
        if (r >= doomed.size() || !doomed[r]) mRows[to++] = mRows[r];
    mRows.resize(to);
}

void SourceMap::resizeColumns(int32_t columns) {
    if (active()) mColumns.resize(static_cast<size_t>(std::max(columns, 0)), -1);
}

void SourceMap::insertColumns(int32_t at, int32_t n) {
    if (!active() || n <= 0) return;
    const size_t p = std::min(static_cast<size_t>(std::max(at, 0)), mColumns.size());
    mColumns.insert(mColumns.begin() + static_cast<std::ptrdiff_t>(p), static_cast<size_t>(n), -1);
}

// mSourceFields stays as it was, so erasing a column that held a source field makes columnsInPlace
// false.
void SourceMap::eraseColumns(int32_t first, int32_t last) {
    if (!active() || first < 0 || first > last || static_cast<size_t>(last) >= mColumns.size()) return;
    mColumns.erase(mColumns.begin() + first, mColumns.begin() + last + 1);
}

// A row out of range yields kNone rather than being skipped, which keeps the list aligned with the
// row numbers for the restore.
std::vector<uint64_t> SourceMap::rowPlaces(int32_t first, int32_t last) const {
    std::vector<uint64_t> places;
    for (int32_t r = first; active() && r <= last; ++r) places.push_back(row(r));
    return places;
}

std::vector<uint64_t> SourceMap::rowPlaces(const std::vector<int32_t>& rows) const {
    std::vector<uint64_t> places;
    if (active())
        for (int32_t r : rows) places.push_back(row(r));
    return places;
}

void SourceMap::restoreRowPlaces(int32_t first, const std::vector<uint64_t>& places) {
    for (size_t i = 0; i < places.size(); ++i) setRow(first + static_cast<int32_t>(i), places[i]);
}

void SourceMap::restoreRowPlaces(const std::vector<int32_t>& rows, const std::vector<uint64_t>& places) {
    for (size_t i = 0; i < places.size() && i < rows.size(); ++i) setRow(rows[i], places[i]);
}

std::vector<int32_t> SourceMap::columnFields(int32_t first, int32_t last) const {
    std::vector<int32_t> fields;
    for (int32_t c = first; active() && c <= last; ++c) fields.push_back(column(c));
    return fields;
}

void SourceMap::restoreColumnFields(int32_t first, const std::vector<int32_t>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) setColumn(first + static_cast<int32_t>(i), fields[i]);
}
