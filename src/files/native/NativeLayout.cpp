// Reading and checking a native table file's header.
#include "files/native/NativeLayout.h"

// Takes the header from the file and turns its counts into byte positions, checking ranges before
// anything is multiplied out so that a reader can size its arrays from the result.
bool readNativeHeader(FILE* file, TableHeader& header) {
    return std::fread(&header, 1, sizeof header, file) == sizeof header;
}

bool findNativeLayout(const TableHeader& header, int64_t fileBytes, NativeLayout& layout) {
    if (fileBytes < kNativeHeaderBytes) return false;
    const uint64_t rows = header.mRowCount;
    const uint64_t cols = header.mColCount;
    if ((rows == 0) != (cols == 0)) return false;
    if (rows > INT32_MAX || cols > INT32_MAX) return false;
    const uint64_t rowBytes = cols * sizeof(CellRecord);
    const uint64_t available = static_cast<uint64_t>(fileBytes - kNativeHeaderBytes);
    // Dividing instead of multiplying keeps the test free of overflow; once it passes, rowBytes *
    // rows is at most the bytes after the header.
    if (rows != 0 && rowBytes > available / rows) return false;
    layout.header = header;
    layout.rows = rows;
    layout.cols = cols;
    layout.rowBytes = rowBytes;
    layout.afterHeader = available;
    layout.poolOffset = kNativeHeaderBytes + static_cast<int64_t>(rowBytes * rows);
    return true;
}
