#pragma once
// A comparable copy of everything a model holds: records, pool entries with their counts, header.
#include "model/Table.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

struct ModelSnapshot {
    int32_t rows = 0, cols = 0;
    std::string records;                       // every record's 10 bytes, row by row
    std::map<TextKey, std::string> pool;       // stored bytes, counts included
    std::string header;                        // the 496 header bytes

    explicit ModelSnapshot(const Table& m) : rows(m.rowCount()), cols(m.colCount()) {
        for (int32_t r = 0; r < rows; ++r)
            records.append(reinterpret_cast<const char*>(&m.cellAt(r, 0)), sizeof(CellRecord) * cols);
        m.texts().forEach([&](TextKey k, std::string_view v) { pool[k] = std::string(v); });
        header.assign(reinterpret_cast<const char*>(&m.header()), sizeof(TableHeader));
    }
    bool operator==(const ModelSnapshot&) const = default;
};

// The reference count of a pool entry (0 when absent).
inline uint64_t refCount(const Table& m, TextKey key) {
    auto stored = m.findText(key);
    return stored ? TextPool::countOf(*stored) : 0;
}

// The rows whose system cell carries the hidden flag, in order.
inline std::vector<int32_t> hiddenRows(const Table& m) {
    std::vector<int32_t> rows;
    for (int32_t r = 1; r < m.rowCount(); ++r)
        if (m.isRowHidden(r)) rows.push_back(r);
    return rows;
}
