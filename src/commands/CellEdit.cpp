// Building the cell edit for typed text, set kind and pasted blocks, and its execute and undo.
#include "commands/CellEdit.h"

#include "commands/ClipboardText.h"
#include "commands/SeriesFill.h"
#include "model/ByteCoder.h"
#include "model/LongWork.h"
#include "model/Table.h"
#include "model/NumberText.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <string>

namespace {
CellRecord makeRecord(CellKind kind, uint64_t bits) {
    CellRecord record;
    record.setKind(kind);
    record.setFlag(kKeepFlag);
    record.setBits(bits);
    return record;
}

CellRecord integerRecord(int64_t value) { return makeRecord(CellKind::Integer, static_cast<uint64_t>(value)); }

CellRecord realRecord(double value) {
    CellRecord record = makeRecord(CellKind::Real, 0);
    record.setReal(value);
    return record;
}

// A text that classifyNumber called a number is ASCII and at most 20 units long.
std::string narrowNumber(std::u16string_view text) { return std::string(text.begin(), text.end()); }

int64_t offsetInBlock(const CellRange& range, int32_t row, int32_t col) {
    return (int64_t(row) - range.firstRow) + (int64_t(col) - range.firstCol);
}

// Calls visit(row, col, offset) for every cell of the range, row by row; each row is a step of the
// work, which a stop ends early.
template <class Visit>
void forEachCell(const CellRange& range, LongWork& work, Visit visit) {
    work.phase(std::max<int64_t>(int64_t(range.lastRow) - range.firstRow + 1, 0), 0, 99);
    for (int32_t r = range.firstRow; r <= range.lastRow; ++r) {
        if (!work.step()) return;
        for (int32_t c = range.firstCol; c <= range.lastCol; ++c) visit(r, c, offsetInBlock(range, r, c));
    }
}
}  // namespace

CellEdit::CellEdit(Table& model, const Selection& selection)
    : Command(CommandKind::Cell, model, selection) {}

std::unique_ptr<CellEdit> CellEdit::fromRecords(Table& model, const Selection& selection, SavedCells before,
                                                SavedCells after) {
    auto edit = std::make_unique<CellEdit>(model, selection);
    edit->mOld = std::move(before);
    edit->mNew = std::move(after);
    edit->compact();
    return edit;
}

void CellEdit::execute() {
    if (resizes()) {
        model->resize(mNewRows, mNewCols);
        notifyLayoutChanged();
    }
    mNew.restore(*model);
}

void CellEdit::undo() {
    // The old size may be 0 × 0 (a paste into an empty table), so whether to shrink back is told
    // by the new size, which is never 0 when the command grows the table.
    if (resizes()) {
        model->resize(mOldRows, mOldCols);
        notifyLayoutChanged();
    }
    // The bar shows an undo of millions of cells (the edit's own build showed it before it ran).
    LongWork work(*model);
    mOld.restore(*model, &work);
}

// Compared by value: a text cell holds the wanted text when its stored text is equal, whatever key
// the pool gave it.
bool CellEdit::holdsAlready(const CellRecord& old, const CellRecord& wanted, std::u16string_view text) const {
    return holdsValue(old, old.key() == 0, wanted, text, [&] { return isStoredText(model->bytesOf(old.key()), text); });
}

void CellEdit::recordNew(int32_t row, int32_t col, CellRecord wanted, std::u16string_view text, TextKey key) {
    wanted.setFlag(kKeepFlag);
    mNew.add(row, col, wanted, text, key);
}

void CellEdit::recordChange(int32_t row, int32_t col, CellRecord wanted, std::u16string_view text, TextKey key) {
    if (holdsAlready(model->cellAt(row, col), wanted, text)) return;
    recordNew(row, col, wanted, text, key);
    mOld.save(*model, row, col, true);
}

void CellEdit::addTextChange(int32_t row, int32_t col, TextKey key, std::u16string_view text, CellKind kind) {
    recordChange(row, col, makeRecord(kind, 0), text, key);
}

CellRecord parsedCellValue(std::u16string_view text) {
    switch (classifyNumber(text)) {
        case NumberClass::Integer: return integerRecord(integerValue(narrowNumber(text)));
        case NumberClass::Decimal: return realRecord(decimalValue(narrowNumber(text)));
        case NumberClass::Text: break;
    }
    return makeRecord(CellKind::Text, 0);
}

void CellEdit::addParsedChange(int32_t row, int32_t col, std::u16string_view text) {
    const CellRecord wanted = parsedCellValue(text);
    const TextKey key = wanted.kind() == CellKind::Text ? firstKeyOf(text) : 0;
    // Undo shrinks the table back first, so a cell beyond it has nothing to restore.
    if (!model->contains(row, col))
        recordNew(row, col, wanted, text, key);
    else
        recordChange(row, col, wanted, text, key);
}

void CellEdit::compact() {
    mNew.compact();
    mOld.compact();
}

// Room for a change of every cell of the range that lies inside the table; most edits change them all.
void CellEdit::reserveFor(const CellRange& range) {
    const int64_t rows = std::min<int64_t>(range.lastRow, model->rowCount() - 1) - range.firstRow + 1;
    const int64_t cols = std::min<int64_t>(range.lastCol, model->colCount() - 1) - range.firstCol + 1;
    if (rows <= 0 || cols <= 0) return;
    const size_t cells = static_cast<size_t>(rows * cols);
    mNew.changes.reserve(mNew.changes.size() + cells);
    mOld.changes.reserve(mOld.changes.size() + cells);
}

void CellEdit::fillText(const CellRange& range, std::u16string_view text, CellKind kind, bool seriesFill,
                        LongWork& work) {
    const std::optional<SeriesParts> series = seriesFill ? seriesSplit(text) : std::nullopt;
    if (!series) {
        const TextKey key = firstKeyOf(text);
        forEachCell(range, work, [&](int32_t r, int32_t c, int64_t) { addTextChange(r, c, key, text, kind); });
        return;
    }
    forEachCell(range, work, [&](int32_t r, int32_t c, int64_t offset) {
        const std::u16string cellText = seriesText(*series, offset);
        addTextChange(r, c, firstKeyOf(cellText), cellText, kind);
    });
}

void CellEdit::enterText(std::u16string_view text, bool seriesFill) {
    if (isEditLocked(*model)) return;
    const CellRange range = effectiveRange(selection, *model);
    reserveFor(range);
    LongWork work(*model);
    switch (classifyNumber(text)) {
        case NumberClass::Integer: {
            const int64_t value = integerValue(narrowNumber(text));
            forEachCell(range, work, [&](int32_t r, int32_t c, int64_t offset) {
                recordChange(r, c, integerRecord(seriesFill ? seriesInteger(value, offset) : value), {}, 0);
            });
            break;
        }
        case NumberClass::Decimal: {
            const double value = decimalValue(narrowNumber(text));
            forEachCell(range, work, [&](int32_t r, int32_t c, int64_t offset) {
                recordChange(r, c, realRecord(seriesFill ? value + double(offset) : value), {}, 0);
            });
            break;
        }
        case NumberClass::Text: fillText(range, text, CellKind::Text, seriesFill, work); break;
    }
    finishBuild(work);
}

void CellEdit::enterScriptText(std::u16string_view text, CellKind kind, bool seriesFill) {
    if (isEditLocked(*model) || !isScriptKind(kind)) return;
    const CellRange range = effectiveRange(selection, *model);
    reserveFor(range);
    LongWork work(*model);
    fillText(range, text, kind, seriesFill, work);
    finishBuild(work);
}

void CellEdit::finishBuild(const LongWork& work) {
    if (!work.stopped()) {
        compact();
        return;
    }
    // The user stopped it: the edit changes nothing, and goes.
    mNew = SavedCells{};
    mOld = SavedCells{};
}

void CellEdit::setKind(CellKind kind) {
    if (isEditLocked(*model) || !(kind == CellKind::Text || isScriptKind(kind))) return;
    LongWork work(*model);
    forEachCell(effectiveRange(selection, *model), work, [&](int32_t r, int32_t c, int64_t) {
        const CellRecord& old = model->cellAt(r, c);
        if (old.kind() == kind) return;
        // A source moves along from plain text and between script languages; other cells start
        // with an empty source. Going back to plain text keeps a script's source, empties an
        // External cell and leaves numbers alone.
        const bool keepsText = old.kind() == CellKind::Text || old.isScript();
        if (kind == CellKind::Text && !keepsText && old.kind() != CellKind::External) return;
        const std::u16string text = keepsText && old.key() != 0 ? model->textOf(old.key()) : std::u16string{};
        addTextChange(r, c, firstKeyOf(text), text, kind);
    });
    finishBuild(work);
}

void CellEdit::setBlock(const PastedBlock& block, bool seriesFill, LongWork* work) {
    if (isEditLocked(*model) || block.lines.empty()) return;
    const CellRange range = effectiveRange(selection, *model);
    const int64_t lines = static_cast<int64_t>(block.lines.size());
    const int32_t rows = model->rowCount();
    const int32_t cols = model->colCount();
    const int64_t rowsNeeded = rows >= 2 ? range.firstRow + lines - rows : lines + 1;
    const int64_t colsNeeded = cols >= 2 ? range.firstCol + int64_t(block.width) - cols : int64_t(block.width) + 1;
    if (rowsNeeded > 0 || colsNeeded > 0) {
        mOldRows = rows;
        mOldCols = cols;
        mNewRows = static_cast<int32_t>(rows + std::max<int64_t>(rowsNeeded, 0));
        mNewCols = static_cast<int32_t>(cols + std::max<int64_t>(colsNeeded, 0));
    }
    if (lines == 1 && block.width == 1) {
        // One value fills the whole range, like a typed one. A line without a field stores nothing.
        if (!block.lines[0].empty()) enterText(block.lines[0][0], seriesFill);
        return;
    }
    for (size_t i = 0; i < block.lines.size(); ++i) {
        if (work && !work->step()) return;
        const auto& fields = block.lines[i];
        for (size_t j = 0; j < fields.size(); ++j)
            addParsedChange(range.firstRow + static_cast<int32_t>(i), range.firstCol + static_cast<int32_t>(j),
                            fields[j]);
    }
    compact();
}

namespace {
// The stretches of the progress bar: splitting the text, then preparing the cells.
constexpr int64_t kSplitTo = 50, kPrepareTo = 99;
}  // namespace

std::unique_ptr<CellEdit> pasteText(Table& model, const Selection& selection, std::u16string_view text,
                                    bool seriesFill) {
    auto command = std::make_unique<CellEdit>(model, selection);
    LongWork work(model);
    work.phase(int64_t(text.size()), 0, kSplitTo);
    const PastedBlock block = parsePastedText(text, &work);
    if (work.stopped()) return nullptr;
    work.phase(int64_t(block.lines.size()), kSplitTo, kPrepareTo);
    command->setBlock(block, seriesFill, &work);
    if (work.stopped()) return nullptr;
    return command;
}

// Records: the sizes, then each distinct text once (its key and stored bytes), then per change its
// cell, kind, flag and payload, where a text's payload is its number in the text list (0: none).
std::string CellEdit::serialize() const {
    ByteWriter out;
    out.put<uint8_t>(static_cast<uint8_t>(mRecipeKind));
    if (mRecipeKind != Description::Records) {
        out.bytes() += mRecipe;
        return out.take();
    }
    for (int32_t size : {mOldRows, mOldCols, mNewRows, mNewCols}) out.put<int32_t>(size);
    std::unordered_map<TextRef, uint64_t> textNumbers;
    std::vector<TextRef> texts;
    for (const CellChange& change : mNew.changes)
        if (change.record.holdsText() && textNumbers.emplace(change.record.bits(), texts.size() + 1).second)
            texts.push_back(change.record.bits());
    out.put<uint64_t>(texts.size());
    for (TextRef entry : texts) {
        out.put<uint64_t>(mNew.texts.keyAt(entry));
        out.putBytes(mNew.texts.bytesAt(entry));
    }
    out.put<uint64_t>(mNew.changes.size());
    for (const CellChange& change : mNew.changes) {
        out.put<int32_t>(change.row);
        out.put<int32_t>(change.col);
        out.put<uint8_t>(static_cast<uint8_t>(change.record.kind()));
        out.put<uint8_t>(change.record.flag());
        out.put<uint64_t>(change.record.holdsText() ? textNumbers[change.record.bits()] : change.record.bits());
    }
    return out.take();
}

bool CellEdit::addRecordedChanges(ByteReader& in) {
    if (static_cast<Description>(in.get<uint8_t>()) != Description::Records) return false;
    mOldRows = in.get<int32_t>();
    mOldCols = in.get<int32_t>();
    mNewRows = in.get<int32_t>();
    mNewCols = in.get<int32_t>();
    constexpr size_t kTextHeadBytes = 16;
    const uint64_t textCount = in.get<uint64_t>();
    if (textCount > in.remaining() / kTextHeadBytes) return false;
    std::vector<std::pair<TextKey, std::string_view>> texts;
    texts.reserve(static_cast<size_t>(textCount));
    for (uint64_t i = 0; i < textCount; ++i) {
        const TextKey key = in.get<uint64_t>();
        texts.emplace_back(key, in.getBytes());
    }
    constexpr size_t kChangeBytes = 18;
    const uint64_t changeCount = in.get<uint64_t>();
    if (!in.ok() || changeCount > in.remaining() / kChangeBytes) return false;
    mNew.changes.reserve(static_cast<size_t>(changeCount));
    for (uint64_t i = 0; i < changeCount; ++i) {
        const int32_t row = in.get<int32_t>();
        const int32_t col = in.get<int32_t>();
        CellRecord record;
        record.setKind(static_cast<CellKind>(in.get<uint8_t>()));
        record.setFlag(in.get<uint8_t>());
        record.setBits(in.get<uint64_t>());
        if (record.holdsText()) {
            if (record.bits() > texts.size()) return false;
            const auto& [key, bytes] = texts[static_cast<size_t>(record.bits() - 1)];
            record.setBits(mNew.texts.keep(key, bytes));
        }
        mNew.changes.push_back(CellChange{row, col, record});
        // Undo shrinks the table back first, so a cell beyond it has nothing to restore.
        if (model->contains(row, col)) mOld.save(*model, row, col, true);
    }
    compact();
    return in.finished();
}
