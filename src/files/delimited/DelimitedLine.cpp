// The writer's rules for a field: numbers in their shortest exact form, texts quoted where needed.
#include "files/delimited/DelimitedLine.h"

#include "files/FileKind.h"
#include "files/delimited/RecordSource.h"
#include "files/delimited/TextFileEncoder.h"
#include "model/NumberText.h"
#include "model/Table.h"

#include <algorithm>
#include <charconv>

namespace {
// A text holding anything the reader could take for a separator, in the line it guesses one from.
bool mightBeTakenForSeparator(std::u16string_view text) {
    for (char16_t candidate : kSniffedSeparators)
        if (text.find(candidate) != std::u16string_view::npos) return true;
    return false;
}

void appendQuoted(std::u16string_view text, std::u16string& out) {
    out.push_back(u'"');
    for (char16_t c : text) {
        if (c == u'"') out.push_back(u'"');
        out.push_back(c);
    }
    out.push_back(u'"');
}

// The common text: ASCII that needs no quotes. Its stored UTF-16LE units (up to their terminator)
// go straight to the line, without the text being made and quoted first. False, with out as it
// was, for any other text, and in a two-byte encoding.
bool appendPlainAscii(std::string_view units, char separator, bool oneColumn, const TextFileEncoder& encoder,
                      std::string& out) {
    if (encoder.isWide()) return false;
    const size_t start = out.size();
    for (size_t i = 0; i + 1 < units.size(); i += 2) {
        const char low = units[i];
        if (units[i + 1] != 0 || (low & 0x80) != 0) break;  // not ASCII: the full way
        if (low == 0 && i + 2 == units.size()) return true;  // the terminator; a NUL before it is text
        const bool quoteIt = low == separator || low == '"' || low == '\n' || low == '\r' ||
                             (oneColumn && std::u16string_view(kSniffedSeparators, std::size(kSniffedSeparators))
                                                   .find(static_cast<char16_t>(low)) != std::u16string_view::npos);
        if (quoteIt) break;
        out.push_back(low);
    }
    out.resize(start);
    return false;
}

// Quotes the ASCII text of a number (or of nothing) for a file that quotes every field.
void appendQuotedAscii(std::string_view ascii, const TextFileEncoder& encoder, std::string& out) {
    encoder.appendAscii('"', out);
    encoder.appendAscii(ascii, out);
    encoder.appendAscii('"', out);
}

// A text by the full rules. `guard`: quoted when it holds anything a reader could take for a
// separator.
bool appendTextValue(std::u16string_view text, char separator, bool quote, bool guard, TextFileEncoder& encoder,
                     std::u16string& scratch, std::string& out) {
    scratch.clear();
    if (quote || (guard && mightBeTakenForSeparator(text)))
        appendQuoted(text, scratch);
    else
        appendQuotedField(text, static_cast<unsigned char>(separator), scratch);
    const size_t start = out.size();
    if (!encoder.appendText(scratch, out)) return false;
    // In a double-byte code page the second byte of a character may be the separator's byte: the
    // field is quoted by what its bytes hold, not only by its characters.
    if (!encoder.isWide() && scratch.size() == text.size() &&
        std::string_view(out).substr(start).find(separator) != std::string_view::npos) {
        out.resize(start);
        scratch.clear();
        appendQuoted(text, scratch);
        return encoder.appendText(scratch, out);
    }
    return true;
}

bool appendTextField(const Table& model, const CellRecord& cell, char separator, bool quote, bool guard,
                     TextFileEncoder& encoder, std::u16string& scratch, std::string& out) {
    if (!quote && appendPlainAscii(model.bytesOf(cell.key()), separator, guard, encoder, out)) return true;
    return appendTextValue(model.textOf(cell.key()), separator, quote, guard, encoder, scratch, out);
}

// The lines of a one-column file hold no separator, so the reader guesses one from the first;
// so it does for a file whose separator is not its kind's.
bool guardsSeparators(int32_t row, const LineRules& rules) {
    return rules.lastColumn == 1 || (row == 1 && rules.separatorFoundInFirstLine);
}

// A number, or nothing, as a field; false for any other cell.
bool appendNumberOrNothing(const CellRecord& cell, bool quote, const TextFileEncoder& encoder, std::string& out) {
    switch (cell.kind()) {
        case CellKind::Integer: {
            char digits[24];
            auto end = std::to_chars(digits, digits + sizeof digits, cell.integer()).ptr;
            const std::string_view text(digits, static_cast<size_t>(end - digits));
            if (quote) appendQuotedAscii(text, encoder, out);
            else encoder.appendAscii(text, out);
            return true;
        }
        case CellKind::Real: {
            const std::string text = formatRealForFile(cell.real());
            if (quote) appendQuotedAscii(text, encoder, out);
            else encoder.appendAscii(text, out);
            return true;
        }
        default:
            if (!writesNothing(cell)) return false;
            if (quote) appendQuotedAscii({}, encoder, out);
            return true;
    }
}
}  // namespace

bool needsQuotes(std::u16string_view text, char16_t separator) {
    for (char16_t c : text)
        if (c == separator || c == u'"' || c == u'\n' || c == u'\r') return true;
    return false;
}

void appendQuotedField(std::u16string_view text, char16_t separator, std::u16string& out) {
    if (needsQuotes(text, separator))
        appendQuoted(text, out);
    else
        out.append(text);
}

std::u16string quoteField(std::u16string_view text, char16_t separator) {
    std::u16string out;
    appendQuotedField(text, separator, out);
    return out;
}

bool writesNothing(const CellRecord& cell) {
    switch (cell.kind()) {
        case CellKind::Integer:
        case CellKind::Real: return false;
        case CellKind::External: return true;
        default: return !cell.holdsText();
    }
}

LineRules lineRulesFor(const Table& model, char16_t separator, const std::u16string& path) {
    LineRules rules;
    rules.separator = static_cast<char>(separator);
    rules.quoteAll = model.textFormat().quoteAll;
    rules.separatorFoundInFirstLine = separator != separatorFor(fileKind(path));
    rules.lastColumn = model.colCount() - 1;
    return rules;
}

bool appendCellField(const Table& model, int32_t row, int32_t c, const LineRules& rules, bool quote,
                     TextFileEncoder& encoder, std::u16string& scratch, std::string& out) {
    const CellRecord& cell = model.cellAt(row, c);
    quote = quote || rules.quoteAll;
    if (appendNumberOrNothing(cell, quote, encoder, out)) return true;
    return appendTextField(model, cell, rules.separator, quote, guardsSeparators(row, rules), encoder, scratch, out);
}

bool appendValueField(const CellRecord& cell, std::u16string_view text, int32_t row, const LineRules& rules,
                      bool quote, TextFileEncoder& encoder, std::u16string& scratch, std::string& out) {
    quote = quote || rules.quoteAll;
    if (appendNumberOrNothing(cell, quote, encoder, out)) return true;
    return appendTextValue(text, rules.separator, quote, guardsSeparators(row, rules), encoder, scratch, out);
}

bool textFieldGuarded(std::u16string_view text, bool quote, const LineRules& rules) {
    return !quote && !rules.quoteAll && !needsQuotes(text, static_cast<unsigned char>(rules.separator)) &&
           mightBeTakenForSeparator(text);
}

bool appendDelimitedLine(const Table& model, int32_t row, const LineRules& rules, TextFileEncoder& encoder,
                         std::u16string& scratch, std::string& out, bool lineEnd) {
    const size_t start = out.size();
    for (int32_t c = 1, last = std::min(model.colCount() - 1, rules.lastColumn); c <= last; ++c) {
        if (c > 1) encoder.appendAscii(rules.separator, out);
        if (!appendCellField(model, row, c, rules, false, encoder, scratch, out)) return false;
    }
    if (lineEnd || out.size() == start) encoder.appendLineEnd(out);
    return true;
}
