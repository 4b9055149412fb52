#pragma once
// Writing a table's cells as the fields of a delimited line by the writer's rules: numbers in their
// shortest exact form, texts quoted where a reader would otherwise split or misread them.
#include <cstdint>
#include <string>
#include <string_view>

class Table;
class CellRecord;
class TextFileEncoder;

// Quoted when the text holds the separator, a double quote, a line feed or a carriage return
// anywhere (needsQuotes); quoting doubles every double quote inside.
bool needsQuotes(std::u16string_view text, char16_t separator);
std::u16string quoteField(std::u16string_view text, char16_t separator);
void appendQuotedField(std::u16string_view text, char16_t separator, std::u16string& out);

// How the fields of one save are written.
struct LineRules {
    char separator = ',';
    bool quoteAll = false;  // the file quoted every field: new ones are quoted too
    // The separator is not the one the file's kind starts reading with: the reader finds it in the
    // first line, where a text holding anything it could take for a separator is quoted.
    bool separatorFoundInFirstLine = false;
    // The last column a line made from the cells holds (lineRulesFor: the table's last).
    int32_t lastColumn = 0;
};
// The rules for saving the table to `path` with `separator`.
LineRules lineRulesFor(const Table& model, char16_t separator, const std::u16string& path);

// A cell that a line shows as an empty field.
bool writesNothing(const CellRecord& cell);
// Appends cell (row, c) as a field; `quote` quotes it whatever it holds (a field that was quoted).
// False when a text does not fit the encoding.
bool appendCellField(const Table& model, int32_t row, int32_t c, const LineRules& rules, bool quote,
                     TextFileEncoder& encoder, std::u16string& scratch, std::string& out);
// The same for a value that is not in a table: `cell` gives its kind and number, `text` the text of
// a text cell, `row` the row it is written in.
bool appendValueField(const CellRecord& cell, std::u16string_view text, int32_t row, const LineRules& rules,
                      bool quote, TextFileEncoder& encoder, std::u16string& scratch, std::string& out);
// Whether a text field written by those rules is quoted or not by whether the reader could guess a
// separator from its line alone (a one-column file, or the first line of one whose separator is not
// its kind's).
bool textFieldGuarded(std::u16string_view text, bool quote, const LineRules& rules);
// Appends one table row with its line end; false when a text does not fit the encoding. Without
// lineEnd the row ends the file with no line end, unless it is empty: an empty last line needs its
// line end to be read back as a record.
bool appendDelimitedLine(const Table& model, int32_t row, const LineRules& rules, TextFileEncoder& encoder,
                         std::u16string& scratch, std::string& out, bool lineEnd = true);
