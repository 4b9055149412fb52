#pragma once
// Delete (kind 5) and clear contents (kind 6) of the selection.
//
// Delete removes whole rows, whole columns or the whole table, or empties a block of cells; clear
// empties the cells and leaves every flag byte alone. Undo writes the saved records back, after
// putting removed rows or columns back in place.
#include "commands/CellChange.h"
#include "commands/Command.h"
#include "model/FilterState.h"
#include "model/SourceMap.h"

#include <memory>

class DeleteCells : public Command {
public:
    // Saves the records that execute removes or empties (the progress bar shows for millions, and
    // its stop leaves an empty command). kind is Delete or Clear.
    DeleteCells(Table& model, const Selection& selection, CommandKind kind);

    // Even a delete or clear of empty cells is a command the user made; one the user stopped while
    // it was being built changes nothing and goes.
    bool isEmpty() const override { return mStopped; }
    void execute() override;
    void undo() override;

    size_t changeCount() const { return mOld.changes.size(); }
    size_t heldBytes() const { return mOld.heldBytes(); }
    size_t keptTextBytes() const { return mOld.texts.textBytes(); }

private:
    enum class Shape { Cells, Rows, Columns, Table };

    Shape shape() const;
    void emptySavedCells();

    SavedCells mOld;
    // Where removed rows and columns came from in the table's file, and the whole map when the
    // whole table goes.
    std::vector<uint64_t> mRowPlaces;
    std::vector<int32_t> mColumnFields;
    SourceMap mWholeSource;
    // The filters' hidden rows, which move or go with removed lines.
    FilterState mOldFilter;
    // Whether the rows or columns named by the selection are there to be removed: a selection
    // reaching past the table removes nothing, and then undo must not insert anything either.
    bool mRemovesLines = false;
    bool mStopped = false;
};

// Both build nothing (null) while the table is locked.
std::unique_ptr<DeleteCells> deleteSelection(Table& model, const Selection& selection);
std::unique_ptr<DeleteCells> clearSelection(Table& model, const Selection& selection);

class ByteReader;
// The delete or clear serialize() describes (its kind and selection are all it needs), built again
// on the table as it was then; null when the bytes are not one.
std::unique_ptr<DeleteCells> rebuildDeleteCells(Table& model, const Selection& selection, CommandKind kind,
                                                ByteReader& in);
