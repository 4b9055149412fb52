#pragma once
// Writes the table as delimited text in the ANSI code page: one line per data row, fields quoted by
// quoteField, separated by the separator byte, each line ended by a single line feed.
#include <cstdint>
#include <string>
#include <string_view>

class CDataCore;

// Quoted when the text begins with a double quote or holds a line feed, carriage return or comma;
// quoting doubles every double quote inside.
std::u16string quoteField(std::u16string_view text);
void appendQuotedField(std::u16string_view text, std::u16string& out);

// The bytes of one table row as the writers put it in a file, line feed included.
void appendDelimitedLine(const CDataCore& model, int32_t row, char separator, std::string& out);

bool writeDelimited(CDataCore& model, const std::u16string& path, char16_t separator);
bool writePagedDelimited(CDataCore& model, const std::u16string& path, char16_t separator, bool includeFirstRow,
                         int64_t headBytes, int64_t tailOffset);
bool writeRowRange(CDataCore& model, const std::u16string& path, int32_t firstRow, int32_t endRow,
                   int64_t progressFrom, int64_t progressTo, char16_t separator, bool withHeader);
