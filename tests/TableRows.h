#pragma once
// A table's data rows as "a|b|c" lines of UTF-8, for comparing whole tables in one expectation.
#include "TestFiles.h"
#include "model/Table.h"

#include <string>
#include <vector>

inline std::vector<std::string> rowsOf(const Table& m) {
    std::vector<std::string> rows;
    for (int32_t r = 1; r < m.rowCount(); ++r) {
        std::string line;
        for (int32_t c = 1; c < m.colCount(); ++c) line += (c > 1 ? "|" : "") + u8(m.getText(r, c));
        rows.push_back(line);
    }
    return rows;
}
