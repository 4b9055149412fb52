#pragma once
// Writing texts into the XML parts of a workbook: UTF-8, markup characters as entities, carriage
// returns as character references (a parser would turn a literal one into a line feed), and the
// characters XML cannot carry at all (most control characters) as the "_xHHHH_" escapes that
// spreadsheet files use. A text that itself contains such an escape has its "_" escaped too, so
// that it reads back unchanged.
#include <cstdint>
#include <string>
#include <string_view>

namespace workbook {

// For element content.
void appendXmlText(std::u16string_view text, std::string& out);
// For attribute values in double quotes (also escapes the quote, tabs and line feeds).
void appendXmlAttribute(std::u16string_view text, std::string& out);
// True when a text needs xml:space="preserve" to keep its leading or trailing white space.
bool needsSpacePreserved(std::u16string_view text);

// Reverses the "_xHHHH_" escapes of a text read from a workbook part.
void decodeEscapedCharacters(std::u16string& text);

}  // namespace workbook
