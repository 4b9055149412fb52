// The filter state as a byte blob for the model to store, and parsing it back.
#include "model/FilterState.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
template <class T>
void put(std::string& out, T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.append(b, sizeof(T));
}

template <class T>
T get(const char* p) {
    // Copied rather than read through a cast pointer, since p may be unaligned: one entry with a
    // single row puts the next key at offset 60.
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}
}  // namespace

std::string serializeFilterState(const FilterState& state) {
    std::string out;
    put<int32_t>(out, state.firstRow);
    put<int32_t>(out, state.firstCol);
    put<int32_t>(out, state.lastRow);
    put<int32_t>(out, state.lastCol);
    put<uint64_t>(out, state.columns.size());
    // The map and sets are unordered, so equal states may give different bytes.
    for (const auto& [key, rows] : state.columns) {
        put<uint64_t>(out, key);
        put<uint64_t>(out, rows.size());
        out.append(16, '\0');
        for (int32_t r : rows) put<int32_t>(out, r);
    }
    return out;
}

bool parseFilterState(std::string_view blob, FilterState& state) {
    // The range and the entry count take 24 bytes; a shorter blob leaves state untouched.
    if (blob.size() < 24) return false;
    const char* p = blob.data();
    state.firstRow = get<int32_t>(p);
    state.firstCol = get<int32_t>(p + 4);
    state.lastRow = get<int32_t>(p + 8);
    state.lastCol = get<int32_t>(p + 12);
    uint64_t entries = get<uint64_t>(p + 16);
    size_t pos = 24;
    for (uint64_t e = 0; e < entries; ++e) {
        // pos never passes the blob's end, so the subtraction can't wrap, and an oversized entry
        // count stops here.
        if (blob.size() - pos < 32) return false;
        uint64_t key = get<uint64_t>(p + pos);
        uint64_t count = get<uint64_t>(p + pos + 8);
        pos += 32;
        // Dividing the bytes left avoids the overflow that count * 4 could have.
        if (count > (blob.size() - pos) / 4) return false;
        // A repeated key, or one already in state, adds to the existing set.
        auto& rows = state.columns[key];
        for (uint64_t i = 0; i < count; ++i, pos += 4) rows.insert(get<int32_t>(p + pos));
    }
    return pos == blob.size();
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
    std::vector<int32_t> gone(doomed.size() + 1, 0);  // gone[r]: doomed rows before r
    for (size_t r = 0; r < doomed.size(); ++r) gone[r + 1] = gone[r] + (doomed[r] ? 1 : 0);
    moveFilterRows(state, [&](int32_t r) {
        if (r < 0 || static_cast<size_t>(r) >= doomed.size()) return r;
        // For flags {0, 1, 0, 1}, row 2 has one doomed row before it and becomes 1, while row 3 is
        // dropped.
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
