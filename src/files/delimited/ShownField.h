#pragma once
// A field of an 8-bit record as a table shows it once the reader has stored it, for the work that
// goes through a file's records without making the table.
#include "files/delimited/RecordSource.h"
#include "model/NumberText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The field's class as the reader decides it (numbers are recognised on the raw bytes) and, in
// `text`, what the cell made of it reads as: a number in the table's own spelling, a text decoded
// in the source's encoding, nothing for an empty field; a number's value in integer or real.
NumberClass shownFieldText(const RecordSource& source, size_t field, std::u16string& text, int64_t& integer,
                           double& real);
// The text part of that: what a field of `bytes`, which parseNumber gave `kind` and the value of,
// reads as. For a caller that looks at the class before it needs the text.
void shownTextOf(const RecordSource& source, std::string_view bytes, NumberClass kind, int64_t integer, double real,
                 std::u16string& text);

// Whether a pass that reads a file without a byte order mark as UTF-8 on trust (after readFirstRecord)
// splits its records as the reader does. Not when the reader took the file for ANSI by its first
// bytes and the separator could be the second byte of a double-byte character: the reader keeps such
// pairs together all through the file, whatever the whole file turns out to be.
bool splitsAsTheReader(const RecordSource& source);
