#pragma once
// How the delimited text file a table was read from was encoded, so that saving writes it back the
// same way. A table that did not come from a delimited file (new, .tvd, workbook) has the default.
#include <cstdint>

enum class TextFileEncoding : uint8_t {
    Ansi,     // the ANSI code page; also every table not read from text. Written in the ANSI code
              // page only when every character survives it, otherwise as UTF-8 with a byte order mark
    Utf8,     // UTF-8 without a byte order mark
    Utf8Bom,  // UTF-8 with a byte order mark
    Utf16Le,  // UTF-16 little-endian, with its byte order mark
    Utf16Be,  // UTF-16 big-endian, with its byte order mark
};

struct TextFileFormat {
    TextFileEncoding encoding = TextFileEncoding::Ansi;
    bool crlfLineEnds = false;  // records ended by CR LF (judged by the first record's line end)
    // The file's last record ended with a line end. A file whose last line has none is written back
    // without one, so that opening and saving it changes no byte.
    bool finalLineEnd = true;
    // The separator the file was read with (0: not read from text), and the one its kind of file
    // asked for before the first record showed another (a ";" file named ".csv").
    char16_t separator = 0;
    char16_t kindSeparator = 0;
    // Every field of the first records was quoted: fields written anew are quoted too.
    bool quoteAll = false;
    // A UTF-16 file of odd size ends with a byte that is no character: it is written back after
    // the text (-1: none).
    int16_t strayByte = -1;
    // The user chose the encoding (read again as, or saved as, ANSI or UTF-8): saves keep to it. A
    // text ANSI cannot carry then fails the save, and ANSI bytes that look like UTF-8 stay ANSI.
    bool encodingChosen = false;

    bool operator==(const TextFileFormat&) const = default;
};
