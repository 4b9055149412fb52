#pragma once
// Which rows the column filters hide, and over which range; the filter commands give it meaning,
// the model stores and persists it.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// A cell key: the row in the low 32 bits, the column in the high 32 bits.
inline uint64_t cellKey(int32_t row, int32_t col) {
    return static_cast<uint32_t>(row) | (static_cast<uint64_t>(static_cast<uint32_t>(col)) << 32);
}
inline int32_t cellKeyRow(uint64_t key) { return static_cast<int32_t>(key & 0xffffffffu); }
inline int32_t cellKeyCol(uint64_t key) { return static_cast<int32_t>(key >> 32); }

struct FilterState {
    int32_t firstRow = 0;
    int32_t firstCol = 0;
    int32_t lastRow = 0;
    int32_t lastCol = 0;
    // column key (row of the column's filter header cell, column) → rows that column's filter hides
    std::unordered_map<uint64_t, std::unordered_set<int32_t>> columns;

    bool operator==(const FilterState&) const = default;
};

// The persisted form: range (16 bytes), entry count (8), then per entry its column key (8), row
// count M (8), 16 reserved bytes and M row indices of 4 bytes; all little-endian.
std::string serializeFilterState(const FilterState& state);
// Reads a blob into state (range copied, rows added to their column sets). Never reads past the
// blob: an entry that does not fit is dropped with everything after it. Returns true only for a
// well-formed blob: every entry fits and nothing follows the last one.
bool parseFilterState(std::string_view blob, FilterState& state);

// ---- following the table's rows: the rows a filter hides are named by number, so they move when
// rows are inserted, removed or reordered, as the rows themselves do (column keys stay).
void filterRowsInserted(FilterState& state, int32_t at, int32_t count);
// Rows put at the given places of the new order (ascending, as Table::insertRowsAt takes them).
void filterRowsInsertedAt(FilterState& state, const std::vector<int32_t>& positions);
void filterRowsErased(FilterState& state, int32_t first, int32_t last);
// Keeps the rows whose flag in `doomed` is 0.
void filterRowSetErased(FilterState& state, const std::vector<char>& doomed);
// As Table::reorderRows moves whole rows [first, first + order.size()).
void filterRowsReordered(FilterState& state, int32_t first, const std::vector<int32_t>& order, bool forward);
// The table keeps only its first `rows` rows.
void filterRowsCut(FilterState& state, int32_t rows);
