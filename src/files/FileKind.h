#pragma once
// The kind of table file a path names, told by its suffix.
#include <string>

enum FileKind : int {
    FileKindOther = 0,      // tab-separated text
    FileKindCsv = 1,        // comma-separated text
    FileKindText = 2,       // ".txt", ".text": tab-separated text
    FileKindNative = 3,     // ".tvd"
    FileKindWorkbook = 4,   // ".xls", ".xlsx"
};

// Case-insensitive suffix test; a suffix counts only when the path is longer than it.
FileKind fileKind(const std::u16string& path);

// Delimited text: every kind but the native file and workbooks.
inline bool isDelimitedKind(FileKind kind) { return kind == FileKindOther || kind == FileKindText || kind == FileKindCsv; }

// The separator a delimited file of this kind uses.
inline char16_t separatorFor(FileKind kind) { return kind == FileKindCsv ? u',' : u'\t'; }
