// The filter state as a byte blob for the model to store, and parsing it back.
#include "model/FilterState.h"

#include "model/ByteCoder.h"

#include <algorithm>
#include <vector>

namespace {
// Each column's entry leaves room after its counts, which the blob's layout keeps zero.
constexpr size_t kEntryPadding = 16;
constexpr size_t kHeadBytes = 4 * sizeof(int32_t) + sizeof(uint64_t);
constexpr size_t kEntryBytes = 2 * sizeof(uint64_t) + kEntryPadding;
}  // namespace

std::string serializeFilterState(const FilterState& state) {
    ByteWriter out;
    out.put<int32_t>(state.firstRow);
    out.put<int32_t>(state.firstCol);
    out.put<int32_t>(state.lastRow);
    out.put<int32_t>(state.lastCol);
    out.put<uint64_t>(state.columns.size());
    for (const auto& [key, rows] : state.columns) {
        out.put<uint64_t>(key);
        out.put<uint64_t>(rows.size());
        out.bytes().append(kEntryPadding, '\0');
        for (int32_t r : rows) out.put<int32_t>(r);
    }
    return out.take();
}

bool parseFilterState(std::string_view blob, FilterState& state) {
    if (blob.size() < kHeadBytes) return false;
    ByteReader in(blob);
    state.firstRow = in.get<int32_t>();
    state.firstCol = in.get<int32_t>();
    state.lastRow = in.get<int32_t>();
    state.lastCol = in.get<int32_t>();
    const uint64_t entries = in.get<uint64_t>();
    for (uint64_t e = 0; e < entries; ++e) {
        if (in.remaining() < kEntryBytes) return false;
        const uint64_t key = in.get<uint64_t>();
        const uint64_t count = in.get<uint64_t>();
        for (size_t i = 0; i < kEntryPadding; ++i) in.get<uint8_t>();
        if (count > in.remaining() / sizeof(int32_t)) return false;
        auto& rows = state.columns[key];
        for (uint64_t i = 0; i < count; ++i) rows.insert(in.get<int32_t>());
    }
    return in.finished();
}

namespace {
// Gives every hidden row its new number, dropping the rows for which `moved` answers -1.
template <class Move>
void moveFilterRows(FilterState& state, Move moved) {
    for (auto& [key, rows] : state.columns) {
        if (rows.empty()) continue;
        // Old numbers are copied out before the set is cleared, so a new number can't be mistaken
        // for a row still to be moved. A column left without rows keeps its key.
        std::vector<int32_t> ascending(rows.begin(), rows.end());
        std::sort(ascending.begin(), ascending.end());
        rows.clear();
        for (int32_t r : ascending)
            if (const int32_t to = moved(r); to >= 0) rows.insert(to);
    }
}
}  // namespace

void filterRowsInserted(FilterState& state, int32_t at, int32_t count) {
    moveFilterRows(state, [&](int32_t r) { return r >= at ? r + count : r; });
}

void filterRowsInsertedAt(FilterState& state, const std::vector<int32_t>& positions) {
    // Rows are visited in ascending order, so the positions passed so far only grow.
    size_t before = 0;
    int32_t lastRow = -1;
    // With positions {2, 5}, row 2 passes the first and becomes 3; row 4 passes both, as 5 <= 4 +
    // 1, and becomes 6.
    moveFilterRows(state, [&](int32_t r) {
        if (r < lastRow) before = 0;  // a new column's rows start again from the top
        lastRow = r;
        while (before < positions.size() && positions[before] <= r + static_cast<int32_t>(before)) ++before;
        return r + static_cast<int32_t>(before);
    });
}

void filterRowsErased(FilterState& state, int32_t first, int32_t last) {
    const int32_t removed = last - first + 1;
    // Both ends are inclusive: erasing 3 to 5 keeps 2, drops 4 and turns 6 into 3.
    moveFilterRows(state, [&](int32_t r) { return r < first ? r : r > last ? r - removed : -1; });
}

void filterRowSetErased(FilterState& state, const std::vector<char>& doomed) {
    if (state.columns.empty()) return;  // nothing to move, and millions of rows to count for it
    std::vector<int32_t> gone(doomed.size() + 1, 0);  // gone[r]: doomed rows before r
    for (size_t r = 0; r < doomed.size(); ++r) gone[r + 1] = gone[r] + (doomed[r] ? 1 : 0);
    moveFilterRows(state, [&](int32_t r) {
        if (r < 0 || static_cast<size_t>(r) >= doomed.size()) return r;
        return doomed[r] ? -1 : r - gone[r];
    });
}

void filterRowsReordered(FilterState& state, int32_t first, const std::vector<int32_t>& order, bool forward) {
    if (state.columns.empty()) return;
    // Forward, the row at first + i comes from order[i]; backward, order[i] gets the row at first + i.
    std::vector<int32_t> newPlace(order.size());
    // order must hold each row number of the range once, as forward uses them as indices. With
    // first 10 and order {12, 10, 11}, forward sends row 12 to 10; backward sends row 10 to 12.
    for (size_t i = 0; i < order.size(); ++i) {
        if (forward)
            newPlace[order[i] - first] = first + static_cast<int32_t>(i);
        else
            newPlace[i] = order[i];
    }
    const int32_t end = first + static_cast<int32_t>(order.size());
    moveFilterRows(state, [&](int32_t r) { return r >= first && r < end ? newPlace[r - first] : r; });
}

void filterRowsCut(FilterState& state, int32_t rows) {
    moveFilterRows(state, [&](int32_t r) { return r < rows ? r : -1; });
}
