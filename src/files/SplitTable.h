#pragma once
// Writes the table's rows into several delimited files: path "base.ext" gives base0.ext, base1.ext, …
#include <cstdint>
#include <string>
#include <vector>

class Table;

struct SplitResult {
    bool knownType = true;            // false: the path is neither .csv nor .txt/.text; nothing written
    int32_t parts = 0;                // the files written or attempted
    std::vector<std::u16string> failed;  // the parts that could not be written
};

// By rows: `number` rows in each part (the last one the rest). By parts: `number` parts of equal
// size, rounded up (fewer when the table has fewer rows). With keepHeader, row 1 is the table's
// header: it heads every part and the parts share rows 2 onwards; without it, row 1 is data and
// the parts share rows 1 onwards. Progress ends at 100 once anything was written. When the user
// stops it (see WorkStop), the parts written so far stay, the part at work and the rest are not
// written, and none counts as failed.
SplitResult splitTable(Table& model, const std::u16string& path, bool keepHeader, bool byRows, int64_t number);

// The path of part i: the path with i inserted before its last ".".
std::u16string splitPartPath(const std::u16string& path, int32_t part);

// The message of a split that failed, or empty when it did not: the unrecognised type with the
// path's extension, or "保存文件失败：" with every failed path followed by ";".
std::u16string splitFailureMessage(const std::u16string& path, const SplitResult& result);
