#pragma once
// The names of a delimited file's encoding, separator and line ends: as the window title shows them
// to the user, and as the command-line tool takes and reports them.
#include "model/TextFileFormat.h"

#include <optional>
#include <string>
#include <string_view>

// "GBK" for 936, "Big5" for 950, "Windows-1252" for 1252 …; "CP<n>" for a code page without a common
// name, "ANSI" for 0 (a code page known by no number).
std::u16string codePageName(unsigned codePage);
// "UTF-8", "UTF-8 BOM", "UTF-16 LE", "UTF-16 BE", or the ANSI code page's name.
std::u16string encodingName(TextFileEncoding encoding, unsigned ansiCodePage);
// "逗号", "制表符", "分号", "竖线", "冒号", "空格", or the character itself.
std::u16string separatorName(char16_t separator);
// "CRLF" or "LF": how the file's lines end (a file of lone CRs is written with LF).
std::u16string_view lineEndName(const TextFileFormat& format);
// "UTF-8, 逗号, CRLF"; empty for a table that was not read from or written to text.
std::u16string describeTextFormat(const TextFileFormat& format, unsigned ansiCodePage);

// The command line's names: "utf-8", "utf-8-bom", "ansi", "utf-16le", "utf-16be".
std::string encodingToken(TextFileEncoding encoding);
// The encodings a file can be written in by choice: every name above but "utf-16be".
std::optional<TextFileEncoding> writableEncodingFromToken(std::u16string_view token);
// "tab" or a single ASCII punctuation character or the space; none for letters, digits, the signs
// and point of numbers and the quote, which cannot separate fields written unquoted.
std::optional<char16_t> separatorFromToken(std::u16string_view token);
