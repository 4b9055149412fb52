// The copied block of a selection as tab-separated text, and pasted text split into rows and fields.
#include "commands/ClipboardText.h"

#include "files/delimited/DelimitedWriter.h"
#include "model/LongWork.h"
#include "model/Table.h"

#include <algorithm>

namespace {
bool isShownColumn(const Table& model, int32_t col) {
    return col >= 0 && col < model.colCount() && !model.isColumnHidden(col);
}

bool rowHasContent(const Table& model, int32_t row, int32_t lastCol) {
    for (int32_t c = 1; c <= lastCol; ++c)
        if (!model.cellAt(row, c).isAllZero()) return true;
    return false;
}

// The last row from 1 up that holds a non-empty record in columns 1…lastCol; 0 when none does.
int32_t lastFilledRow(const Table& model, int32_t lastCol) {
    lastCol = std::min(lastCol, model.colCount() - 1);
    for (int32_t r = model.rowCount() - 1; r >= 1; --r)
        if (rowHasContent(model, r, lastCol)) return r;
    return 0;
}

// The last column from 1 up that holds a non-empty record in rows 1…lastRow; 0 when none does.
int32_t lastFilledColumn(const Table& model, int32_t lastRow) {
    lastRow = std::min(lastRow, model.rowCount() - 1);
    int32_t last = 0;
    for (int32_t r = 1; r <= lastRow; ++r)
        for (int32_t c = model.colCount() - 1; c > last; --c)
            if (!model.cellAt(r, c).isAllZero()) {
                last = c;
                break;
            }
    return last;
}

// The block to copy, taken from the selection itself rather than its effective range.
CellRange copiedBlock(const Table& model, const Selection& s) {
    if (s.isBlock()) return CellRange{s.firstRow, s.firstCol, s.lastRow, s.lastCol};
    if (s.isWholeRows()) return CellRange{s.firstRow, 1, s.lastRow, lastFilledColumn(model, s.lastRow)};
    if (s.isWholeColumns()) return CellRange{1, s.firstCol, lastFilledRow(model, s.lastCol), s.lastCol};
    const int32_t lastRow = lastFilledRow(model, model.colCount() - 1);
    return CellRange{1, 1, lastRow, lastFilledColumn(model, lastRow)};
}
}  // namespace

std::u16string copiedText(const Table& model, const Selection& selection, LongWork* work) {
    const CellRange block = copiedBlock(model, selection);
    std::u16string text;
    if (block.firstCol > block.lastCol) return text;
    if (work) work->phase(int64_t(block.lastRow) - block.firstRow + 1, 0, 100);
    std::u16string cell;  // one buffer for every cell's text
    for (int32_t r = block.firstRow; r <= block.lastRow; ++r) {
        if (work && !work->step()) return text;
        if (r < 0 || r >= model.rowCount() || model.isRowHidden(r)) continue;
        for (int32_t c = block.firstCol; c <= block.lastCol; ++c) {
            if (c != block.firstCol) text.push_back(u'\t');
            if (!isShownColumn(model, c)) continue;
            model.textInto(r, c, cell);
            appendQuotedField(cell, u'\t', text);
        }
        text.push_back(u'\n');
    }
    if (!text.empty()) text.pop_back();
    return text;
}

namespace {
// Reads one line of pasted text, field by field.
class LineReader {
public:
    explicit LineReader(std::u16string_view text) : mText(text) {}

    bool atEnd() const { return mPos >= mText.size(); }

    // Reads the line starting at the current position and moves past its line feed. tabs counts
    // the field separators, for the block's width.
    std::vector<std::u16string> readLine(int32_t& tabs) {
        std::vector<std::u16string> fields;
        std::u16string field;
        bool fieldStarted = false;  // the field has characters of its own, even if all are dropped
        tabs = 0;
        while (!atEnd()) {
            const char16_t c = mText[mPos++];
            if (c == u'\n') break;
            if (c == u'\r') {
                skipPastLineFeed();
                break;
            }
            if (c == u'\t') {
                fields.push_back(std::move(field));
                field.clear();
                fieldStarted = false;
                ++tabs;
                continue;
            }
            fieldStarted = true;
            if (c == u'"')
                readQuoted(field);
            else
                field.push_back(c);
        }
        if (fieldStarted) fields.push_back(std::move(field));
        return fields;
    }

    // The units read so far.
    size_t position() const { return mPos; }

private:
    // After the opening quote: the field's text is what the quotes enclose, doubled quotes taken as
    // one; what stood before the opening quote and what follows the closing one up to the next tab
    // or line end is dropped.
    void readQuoted(std::u16string& field) {
        field.clear();
        readQuotedSection(&field);
        while (!atEnd()) {
            const char16_t c = mText[mPos];
            if (c == u'\t' || c == u'\n' || c == u'\r') return;
            ++mPos;
            if (c == u'"') readQuotedSection(nullptr);  // its tabs and line feeds still belong inside
        }
    }

    // Up to and past the closing quote; the text runs to the end when no quote closes it.
    void readQuotedSection(std::u16string* into) {
        while (!atEnd()) {
            const char16_t c = mText[mPos++];
            if (c == u'"') {
                if (mPos < mText.size() && mText[mPos] == u'"') {
                    ++mPos;
                } else {
                    return;
                }
            }
            if (into) into->push_back(c);
        }
    }

    void skipPastLineFeed() {
        while (!atEnd() && mText[mPos++] != u'\n') {
        }
    }

    std::u16string_view mText;
    size_t mPos = 0;
};
}  // namespace

PastedBlock parsePastedText(std::u16string_view text, LongWork* work) {
    PastedBlock block;
    if (text.empty()) return block;
    block.width = 1;
    LineReader reader(text);
    size_t counted = 0;  // the units already counted as steps
    while (!reader.atEnd()) {
        int32_t tabs = 0;
        block.lines.push_back(reader.readLine(tabs));
        block.width = std::max(block.width, tabs + 1);
        if (work) {
            const int64_t read = int64_t(reader.position() - counted);
            counted = reader.position();
            if (!work->steps(read)) break;
        }
    }
    return block;
}
