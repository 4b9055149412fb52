#pragma once
// Choosing the reader and writer of a file by its name.
#include "files/FileFailure.h"

#include <string>

class Table;

enum FileKind : int {
    FileKindOther = 0,      // tab-separated text
    FileKindCsv = 1,        // comma-separated text
    FileKindText = 2,       // ".txt", ".text": tab-separated text
    FileKindNative = 3,     // ".tvd"
    FileKindWorkbook = 4,   // ".xls", ".xlsx"
};

// Case-insensitive suffix test; a suffix counts only when the path is longer than it.
FileKind fileKind(const std::u16string& path);

// The separator a delimited file of this kind uses.
inline char16_t separatorFor(FileKind kind) { return kind == FileKindCsv ? u',' : u'\t'; }

// Reads or writes a whole table with the reader or writer its path calls for. On failure `reason`,
// when given, says why if the reader or writer knows more than that it failed (a workbook whose
// used range needs more memory than the computer has, a table that does not fit a workbook's
// sheet); otherwise it is left empty.
bool openTableFile(Table& model, const std::u16string& path, FileFailure* reason = nullptr);
bool saveTableFile(Table& model, const std::u16string& path, FileFailure* reason = nullptr);
