#pragma once
// The checked layout of a native table file (header, rows, text pool), shared by every reader of it.
#include "model/CellRecord.h"
#include "model/TableHeader.h"

#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <vector>

inline constexpr int64_t kNativeHeaderBytes = sizeof(TableHeader);

// What the header says and where the parts lie, once it has been found to describe rows that the
// file can hold.
struct NativeLayout {
    TableHeader header;
    uint64_t rows = 0;
    uint64_t cols = 0;
    uint64_t rowBytes = 0;      // one row's records
    uint64_t afterHeader = 0;   // the bytes of the file after its header
    int64_t poolOffset = 0;     // where the text pool starts, right after the rows
};

// Reads the header from the file's current position (its start); false when the file ends first.
bool readNativeHeader(FILE* file, TableHeader& header);
// Where the parts of a file fileBytes long with this header lie. Nothing in the header is trusted:
// false when the file is shorter than a header, or when its row and column counts do not fit a
// table or the file (rows without columns or columns without rows included).
bool findNativeLayout(const TableHeader& header, int64_t fileBytes, NativeLayout& layout);

// Reads the text pool from the file's current position (position bytes into a file fileBytes
// long) to its end, handing each entry to take(key, stored bytes, length) with the stored bytes
// valid until the next entry. False when an entry is cut short or claims more bytes than the file
// has left, or when take returns false (a reader that was stopped); the file ending between entries
// ends the pool.
template <class Take>
bool readNativePool(FILE* file, int64_t position, int64_t fileBytes, Take take) {
    std::vector<char> stored;
    for (;;) {
        uint64_t entry[2];
        size_t got = std::fread(entry, 1, 8, file);
        if (got == 0) return true;
        if (got != 8 || std::fread(&entry[1], 1, 8, file) != 8) return false;
        position += 16;
        const uint64_t length = entry[1];
        const uint64_t left = position < fileBytes ? static_cast<uint64_t>(fileBytes - position) : 0;
        if (length > left) return false;
        stored.resize(length);
        if (length && std::fread(stored.data(), 1, length, file) != length) return false;
        position += static_cast<int64_t>(length);
        if constexpr (std::is_same_v<decltype(take(TextKey{}, stored.data(), length)), bool>) {
            if (!take(static_cast<TextKey>(entry[0]), stored.data(), length)) return false;
        } else {
            take(static_cast<TextKey>(entry[0]), stored.data(), length);
        }
    }
}
