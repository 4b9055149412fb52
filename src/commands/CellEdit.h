#pragma once
// The command for every change of cell contents: the commit of the cell editor, the set-kind menu
// commands, paste and replace.
//
// Its builders visit the cells, decide each cell's new record and keep, for every cell that really
// changes, its record before and after with the texts they name. Every saved record carries the
// flag kKeepFlag, so the command never alters a flag byte (hidden rows and columns stay hidden).
#include "commands/CellChange.h"
#include "commands/Command.h"
#include "model/CellRecord.h"

#include <cstdint>
#include <memory>
#include <string_view>

struct PastedBlock;
class ByteReader;
class LongWork;

// The cell that a text typed, pasted or put in by a replace makes, numbers recognised (a text's key
// is left for the pool to give): what addParsedChange records.
CellRecord parsedCellValue(std::u16string_view text);
// Whether a cell already holds the value `wanted` (with `text` for a text): numbers are compared by
// value (a NaN never equals), texts by oldHoldsText(), which is asked only when neither text is
// empty. A change to it would change nothing.
template <class OldHoldsText>
bool holdsValue(const CellRecord& old, bool oldTextEmpty, const CellRecord& wanted, std::u16string_view text,
                OldHoldsText oldHoldsText) {
    if (old.kind() != wanted.kind()) return false;
    switch (wanted.kind()) {
        case CellKind::Integer: return old.integer() == wanted.integer();
        case CellKind::Real: return old.real() == wanted.real();
        default:
            if (text.empty() || oldTextEmpty) return text.empty() && oldTextEmpty;
            return oldHoldsText();
    }
}

class CellEdit : public Command {
public:
    CellEdit(Table& model, const Selection& selection);

    // A change already made in the table by other means (a script's writes): the records of its
    // cells before and after, each saved with kKeepFlag. Executing it writes the records after,
    // which the table already holds.
    static std::unique_ptr<CellEdit> fromRecords(Table& model, const Selection& selection, SavedCells before,
                                                 SavedCells after);

    bool isEmpty() const override { return mNew.empty(); }
    void execute() override;
    void undo() override;
    // The new records with their texts; or, when the edit came with a recipe, that recipe.
    std::string serialize() const override;

    // How serialize() describes the edit: by its records, or by a recipe of the operation that
    // built it (replace all), which replays it without writing every changed cell out.
    enum class Description : uint8_t { Records = 0, ReplaceAll = 1 };
    void setRecipe(Description kind, std::string recipe) {
        mRecipeKind = kind;
        mRecipe = std::move(recipe);
    }
    // Rebuilds the edit from its records on the table as it was before the edit; the old records
    // are the table's.
    bool addRecordedChanges(ByteReader& in);

    // Builders over the effective range of the selection; each records nothing while the table is
    // locked. seriesFill is whether Ctrl is held: numbers, and the last number inside a text, then
    // count up by each cell's offset in the block. Millions of cells show the progress bar; a stop
    // leaves the edit empty (it changes nothing).
    void enterText(std::u16string_view text, bool seriesFill);
    // The same for a script cell's source: no number detection, the cells get the script kind.
    void enterScriptText(std::u16string_view text, CellKind kind, bool seriesFill);
    // Text → script kind (the text becomes the source) or script → Text; numbers stay numbers.
    void setKind(CellKind kind);
    // A pasted block with its top left at the range's top left; grows the table when it does not fit.
    // With work, every line is a step of its phase; a stop leaves the edit unfinished (the caller
    // asks work whether it stopped, and drops the edit).
    void setBlock(const PastedBlock& block, bool seriesFill, LongWork* work = nullptr);

    // Per-cell steps. key is the text's first key.
    void addTextChange(int32_t row, int32_t col, TextKey key, std::u16string_view text, CellKind kind);
    // Number detection decides the record; a cell beyond the table gets only its new record.
    void addParsedChange(int32_t row, int32_t col, std::u16string_view text);

    size_t changeCount() const { return mNew.changes.size(); }
    size_t heldBytes() const { return mNew.heldBytes() + mOld.heldBytes(); }
    size_t keptTextBytes() const { return mNew.texts.textBytes() + mOld.texts.textBytes(); }

private:
    bool resizes() const { return mNewRows != 0; }
    bool holdsAlready(const CellRecord& old, const CellRecord& wanted, std::u16string_view text) const;
    void recordChange(int32_t row, int32_t col, CellRecord wanted, std::u16string_view text, TextKey key);
    void recordNew(int32_t row, int32_t col, CellRecord wanted, std::u16string_view text, TextKey key);
    void fillText(const CellRange& range, std::u16string_view text, CellKind kind, bool seriesFill, LongWork& work);
    // Once a builder that the user may stop is done: compact, or drop every change when stopped.
    void finishBuild(const LongWork& work);
    void reserveFor(const CellRange& range);
    void compact();  // once a builder is done

    // Table size before and after the growth of a paste; both 0 when the command does not resize.
    int32_t mOldRows = 0;
    int32_t mOldCols = 0;
    int32_t mNewRows = 0;
    int32_t mNewCols = 0;
    SavedCells mNew;  // written by execute
    SavedCells mOld;  // written by undo
    Description mRecipeKind = Description::Records;
    std::string mRecipe;
};

// Paste: the edit that writes the block of a pasted text at the selection (see setBlock). A big
// text shows the progress bar while it is split and its cells are prepared; null when the user
// stopped that.
std::unique_ptr<CellEdit> pasteText(Table& model, const Selection& selection, std::u16string_view text,
                                    bool seriesFill);
