#pragma once
// One page of a large delimited file: a range of its records read into the table, with the byte
// range they fill in the file, so that a save writes the page back in place and copies the rest.
#include "files/delimited/RecordMarks.h"
#include "files/delimited/RecordSource.h"

#include <cstdint>
#include <optional>
#include <string>

class Table;

// Where a page lies in its file and how it was read.
struct PageLocation {
    int64_t startOffset = 0;  // the first byte of the page's first record (0 for a page at record 1)
    int64_t endOffset = 0;    // the byte right after the page's last record
    char16_t separator = u'\t';  // the separator the page was read with (sniffed from record 1)
};

// The largest page: the table's rows are numbered with 32 bits, with the system row and the header.
inline constexpr int64_t kMaxPageSize = INT32_MAX - 2;

// Replaces the table with records startRow … startRow + pageSize − 1 (1-based) of the file, the
// file's first record before them as row 1 when keepHeader (and always for a page at record 1).
// Records are found with their quoted sections, so a field that spans lines is never cut by the
// page's edges. The table takes the file's encoding: `encoding` when a counting pass over the whole
// file has already told it (for a file without a byte order mark, UTF-8 or ANSI), else it is found
// here by a pass over the file. `marks`, from a count of the same file, let the page be reached by a
// seek to the nearest record start before it. False when the file cannot be opened (the table
// untouched), or when the user stopped the read (see WorkStop; the table left empty).
bool loadPage(Table& model, const std::u16string& path, char16_t separator, bool keepHeader, int64_t startRow,
              int64_t pageSize, PageLocation& where, std::optional<SourceEncoding> encoding = std::nullopt,
              const RecordMarks* marks = nullptr);


// Writes the table back in place of the page (writePagedDelimited: the rest of the file copied as it
// is, in the file's encoding, through a temporary file) and moves the page's end to where the
// rewritten page now ends, so that a later save replaces the same records again. includeFirstRow is
// false when row 1 is the file's header repeated above a page further down. A save the user stops
// fails and leaves the file as it was.
bool savePage(Table& model, const std::u16string& path, bool includeFirstRow, PageLocation& where);
