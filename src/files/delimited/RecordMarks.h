#pragma once
// Where records start in a delimited file, as a count from the file's start found them on its way:
// exact record boundaries (never inside a quoted section), so that a page far into the file is
// reached by a seek and a short skip instead of a walk from the start.
#include <cstdint>
#include <string>
#include <vector>

struct RecordMark {
    int64_t record = 0;  // 0-based index of the record that starts at offset
    int64_t offset = 0;  // in bytes from the start of the file
};

struct RecordMarks {
    std::u16string path;     // the file counted
    int64_t fileSize = -1;   // its size then: a file that changed since gets no help from the marks
    char16_t separator = 0;  // the separator the count read with: it decides where quoted sections are
    std::vector<RecordMark> marks;  // by rising record

    // The last mark at or before record `index`, or null when there is none.
    const RecordMark* atOrBefore(int64_t index) const {
        const RecordMark* found = nullptr;
        for (auto it = marks.rbegin(); it != marks.rend() && !found; ++it)
            if (it->record <= index) found = &*it;
        return found;
    }
};
