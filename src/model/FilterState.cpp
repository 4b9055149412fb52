// The filter state as a byte blob for the model to store, and parsing it back.
#include "model/FilterState.h"

#include <cstring>

namespace {
template <class T>
void put(std::string& out, T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.append(b, sizeof(T));
}

template <class T>
T get(const char* p) {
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
    for (const auto& [key, rows] : state.columns) {
        put<uint64_t>(out, key);
        put<uint64_t>(out, rows.size());
        out.append(16, '\0');
        for (int32_t r : rows) put<int32_t>(out, r);
    }
    return out;
}

bool parseFilterState(std::string_view blob, FilterState& state) {
    if (blob.size() < 24) return false;
    const char* p = blob.data();
    state.firstRow = get<int32_t>(p);
    state.firstCol = get<int32_t>(p + 4);
    state.lastRow = get<int32_t>(p + 8);
    state.lastCol = get<int32_t>(p + 12);
    uint64_t entries = get<uint64_t>(p + 16);
    size_t pos = 24;
    for (uint64_t e = 0; e < entries; ++e) {
        if (blob.size() - pos < 32) return false;
        uint64_t key = get<uint64_t>(p + pos);
        uint64_t count = get<uint64_t>(p + pos + 8);
        pos += 32;
        if (count > (blob.size() - pos) / 4) return false;
        auto& rows = state.columns[key];
        for (uint64_t i = 0; i < count; ++i, pos += 4) rows.insert(get<int32_t>(p + pos));
    }
    return pos == blob.size();
}
