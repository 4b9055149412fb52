// Finding the last row and column a save writes: cells that write something, rows and columns read.
#include "files/delimited/WrittenExtent.h"

#include "files/delimited/DelimitedLine.h"
#include "model/Table.h"

#include <algorithm>

WrittenExtent writtenExtent(const Table& model) {
    const SourceMap& source = model.source();
    const int32_t rows = model.rowCount(), columns = model.colCount();
    WrittenExtent extent;
    for (int32_t c = columns - 1; c > 0 && extent.lastColumn == 0; --c)
        if (source.column(c) >= 0) extent.lastColumn = c;
    for (int32_t r = rows - 1; r > 0 && extent.lastRow == 0; --r)
        if (RecordPlace::isRecord(source.row(r))) extent.lastRow = r;
    // One pass over the cells outside what the file gave: in rows the file gave only the columns
    // right of its own, so that a table read from a file costs next to nothing here.
    for (int32_t r = 1; r < rows; ++r) {
        const int32_t leftmost = r <= extent.lastRow ? extent.lastColumn + 1 : 1;
        for (int32_t c = columns - 1; c >= leftmost; --c) {
            if (writesNothing(model.cellAt(r, c))) continue;
            extent.lastColumn = std::max(extent.lastColumn, c);
            extent.lastRow = std::max(extent.lastRow, r);
            break;
        }
    }
    return extent;
}
