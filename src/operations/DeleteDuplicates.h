#pragma once
// Delete duplicates: removes the rows whose key repeats an earlier row's, keeping the first of each
// key. Whole rows go (undo puts them back at their places, heights and hidden flags included), or
// only the block's columns close up.
#include "commands/CellChange.h"
#include "commands/Command.h"
#include "model/FilterState.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

class LongWork;

// What the delete-duplicates dialog collects.
struct DuplicateChoice {
    bool expand = true;      // delete whole rows; otherwise only the selected columns close up
    bool header = false;     // the selection's first row is a header and stays
    bool matchCase = false;
    std::vector<int32_t> keyColumns;  // the ticked columns, ascending
};

// Whether the command keeps what undo needs. A run that is never undone (the command-line tool)
// lets the deleted rows and their texts go as it deletes them, and holds no copy of them.
enum class DuplicateUndo { Kept, None };

class DeleteDuplicates : public Command {
public:
    DeleteDuplicates(Table& model, const Selection& selection);

    // Finds the duplicates and keeps what execute and undo need, the progress bar moving on a big
    // table. False when the user stopped it: the command is then empty.
    bool build(const DuplicateChoice& choice, DuplicateUndo undo = DuplicateUndo::Kept);

    bool isEmpty() const override { return mRows.empty() && mOld.empty(); }
    void execute() override;
    // Nothing without the undo kept (see DuplicateUndo).
    void undo() override;
    std::string serialize() const override;

    int64_t deleted() const { return mDeleted; }
    int64_t kept() const { return mKept; }
    const std::vector<int32_t>& deletedRows() const { return mRows; }

private:
    bool saveWholeRows(const std::vector<int32_t>& rows, LongWork& work);
    // Without undo: only which rows go (taken over, not copied: millions of them, maybe).
    bool takeWholeRows(std::vector<int32_t> rows);
    // Copies the records of mRows[begin, end) into their places of mRowRecords and, with a table
    // given, keeps the texts they name; the work's steps (when given) or `stop` may end it early.
    bool copyRows(size_t begin, size_t end, TextTable* texts, LongWork* work, const std::atomic<bool>& stop);
    void prefetchRow(int32_t row) const;
    void restoreWholeRows();
    bool closeUpColumns(const CellRange& block, int32_t firstRow, int32_t lastRow, const std::vector<int32_t>& duplicates,
                        LongWork& work);

    // Whole-row mode: the rows to delete and their records, one row after another (system column
    // included). Their texts are kept as the first execute lets go of them; texts a record names
    // are looked up there, so the table may change in between without losing one.
    std::vector<int32_t> mRows;
    // Left uninitialised until the rows are copied in: the threads that copy them are the first to
    // touch the memory, and share the cost of the system making it ready.
    struct FreeRecords {
        void operator()(CellRecord* records) const { std::free(records); }
    };
    std::unique_ptr<CellRecord, FreeRecords> mRowRecords;
    std::vector<uint64_t> mRowPlaces;  // where the deleted rows came from in the table's file
    FilterState mOldFilter;            // the filters' hidden rows, which move with the rows
    int32_t mRowCols = 0;
    TextTable mRowTexts;
    bool mRowTextsKept = false;
    DuplicateUndo mUndo = DuplicateUndo::Kept;
    SavedCells mNew;             // column mode: written by execute
    SavedCells mOld;             // written by undo
    DuplicateChoice mChoice;
    int64_t mDeleted = 0;
    int64_t mKept = 0;
};

// Null while the table is locked, or when the user stopped it while it was being worked out; an
// empty command when there are no duplicates.
std::unique_ptr<DeleteDuplicates> deleteDuplicates(Table& model, const Selection& selection,
                                                   const DuplicateChoice& choice,
                                                   DuplicateUndo undo = DuplicateUndo::Kept);

// What the menu's delete duplicates works on: the selection, or for a single cell its column from
// the first row down to the last row that holds anything (the empty rows below are no duplicates
// of each other to the user).
Selection selectionToDeduplicate(const Table& model, const Selection& selection);

// The message after the command: "已删除：D个重复项，保留：K个唯一值。"
std::u16string duplicateResultText(int64_t deleted, int64_t kept);

class ByteReader;
// The command serialize() describes (the dialog's choice), built again on the table as it was then;
// null when the bytes are not one.
std::unique_ptr<DeleteDuplicates> rebuildDeleteDuplicates(Table& model, const Selection& selection, ByteReader& in);
