#pragma once
// What the table side of a workbook must fit: on opening, the table that a sheet's used range needs
// has to fit the model and the computer's memory; on saving, the table's data has to fit the sheet
// and cell limits of the book kind. Each check names the limit when it refuses.
#include "files/FileFailure.h"

#include <cstdint>
#include <string>
#include <string_view>

class Table;

namespace workbook {
class Sheet;
enum class BookKind;
}  // namespace workbook

// The memory a table of rows × cols positions (system row and column included) takes: a 10-byte
// record per position and a row pointer per row. Saturates instead of overflowing.
uint64_t tableBytes(uint64_t rows, uint64_t cols);

// Whether a table of rows × cols positions can be made: both counts within the model's signed
// 32-bit indices, and its records within `memoryBytes`. `range` names what needs the table in the
// reason ("A1:XFD1048576").
bool tableFits(uint64_t rows, uint64_t cols, uint64_t memoryBytes, const std::string& range, FileFailure* reason);

// The table for a sheet's used range (cell (r, c) becomes table cell (r + 1, c + 1)) against this
// computer's physical memory, or against `memoryBytes` when it is not 0. The table stores every
// position of the range, so a few cells far apart can ask for more than any computer has; that is
// refused here, quickly, before anything is allocated.
bool usedRangeFitsTable(const workbook::Sheet& sheet, FileFailure* reason = nullptr, uint64_t memoryBytes = 0);

// Saving: whether every cell of the table that the export writes (numbers, and texts that are not
// empty) lies within the sheet limits of the book kind. Rows and columns beyond them that hold
// nothing are no reason to refuse.
bool tableDataFitsSheet(const Table& model, workbook::BookKind kind, FileFailure* reason);

// Saving: whether the text of table cell (row, col) fits one cell of the book kind. An .xls cell
// holds 32,767 characters; an .xlsx file carries longer texts whole (our reader and other readers
// such as openpyxl read them back; Excel itself stops at 32,767).
bool textFitsCell(workbook::BookKind kind, std::u16string_view text, int32_t row, int32_t col, FileFailure* reason);
