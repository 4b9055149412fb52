#pragma once
// Writes the table as delimited text: one line per data row, fields quoted by quoteField and
// separated by the separator, in the encoding and with the line ends of the table's text format
// (the file it was read from). A table in the ANSI code page is written in it only when every
// character survives; otherwise the whole file is written as UTF-8 with a byte order mark. Every
// write goes through a temporary file; one the user stops (see WorkStop) fails and leaves the
// target as it was.
#include <cstdint>
#include <string>
#include <string_view>

class Table;

#include "files/delimited/DelimitedLine.h"

// Rows the table still holds as they were read are written back byte for byte, and a changed row
// keeps its unchanged fields' bytes, while the file read is unchanged on disk and is written with
// its own encoding and separator (see SourceCopy). After a save the table's source map follows the
// new file.
//
// A text the ANSI code page cannot carry (or ANSI bytes a reader would take for UTF-8) makes the
// file UTF-8 with a byte order mark, unless the user chose ANSI: then the save fails and
// `lacksCharacters`, when given, says that this was why.
enum class AnsiShortfall { WriteUtf8Bom, Fail };
bool writeDelimited(Table& model, const std::u16string& path, char16_t separator,
                    AnsiShortfall shortfall = AnsiShortfall::WriteUtf8Bom, bool* lacksCharacters = nullptr);
// Replaces the bytes from headBytes to tailOffset of the large file at path with the table's rows
// (the first row only when includeFirstRow). The rows take the table's text format, which is the
// file's own; when the file is in the ANSI code page and a row holds a character the code page
// lacks, the save fails rather than change the rest of the file or lose the character.
bool writePagedDelimited(Table& model, const std::u16string& path, char16_t separator, bool includeFirstRow,
                         int64_t headBytes, int64_t tailOffset);
bool writeRowRange(Table& model, const std::u16string& path, int32_t firstRow, int32_t endRow,
                   int64_t progressFrom, int64_t progressTo, char16_t separator, bool withHeader);
