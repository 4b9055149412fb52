#pragma once
// The body of both reader fuzzers: load the bytes as a book of one kind and read every stored cell
// the way an import does. Damaged input must fail cleanly; sanitizers catch everything else.
#include "files/workbook/WorkbookBook.h"
#include "files/workbook/WorkbookCellText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Where the readings go, so that none of them is optimised away.
inline volatile size_t gFuzzSink = 0;

inline int fuzzWorkbookReader(workbook::BookKind kind, const uint8_t* data, size_t size) {
    workbook::Book book(kind);
    if (!book.loadBytes(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    const workbook::Sheet* sheet = book.getSheet(0);
    if (!sheet) return 0;
    std::u16string buffer;
    size_t total = 0;
    for (const workbook::Cell& cell : sheet->cells())
        total += cellText(*sheet, static_cast<int32_t>(cell.row), cell.col, buffer).text.size();
    for (int32_t r = sheet->firstRow(); r < sheet->lastRow() && r < sheet->firstRow() + 64; ++r) total += sheet->rowHeight(r) > 0;
    for (int32_t c = sheet->firstCol(); c < sheet->lastCol(); ++c) total += sheet->colWidth(c) > 0;
    gFuzzSink = gFuzzSink + total;
    return 0;
}
