#pragma once
// Saved cell records and the texts they name: what a command writes back on execute or undo.
#include "commands/TextTable.h"
#include "model/CellRecord.h"

#include <cstdint>
#include <string_view>
#include <vector>

class LongWork;
class Table;

#pragma pack(push, 1)
struct CellChange {
    int32_t row;
    int32_t col;
    CellRecord record;
};
#pragma pack(pop)
static_assert(sizeof(CellChange) == 18, "a saved cell is its position and its 10-byte record");

// A text-bearing record in `changes` carries its text's entry in `texts` in place of the key (the
// entry holds the key), so writing the records back needs no look-up.
struct SavedCells {
    std::vector<CellChange> changes;
    TextTable texts;

    bool empty() const { return changes.empty(); }
    // Saves the model's record at (row, col) and its text; with keepFlag the saved flag is kKeepFlag.
    void save(const Table& model, int32_t row, int32_t col, bool keepFlag);
    // Saves a new record for (row, col) with its text (kept under firstKey, or the next key up
    // when that holds another text).
    void add(int32_t row, int32_t col, CellRecord record, std::u16string_view text, TextKey firstKey);
    // The same for every cell of a block inside the table that is not empty (all-zero records come
    // back by themselves when rows or columns are recreated or a cell is emptied).
    // With work, every row looked at is a step of its phase; a stop ends the saving early and
    // returns false (what was saved then is of no use).
    bool saveNonEmpty(const Table& model, int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol,
                      bool keepFlag, LongWork* work = nullptr);
    // Writes every saved record back, in the order saved. With work, every record is a step of its
    // phase (the progress bar moving for millions); the records are all written whatever it says.
    void restore(Table& model, LongWork* work = nullptr) const;
    // Gives back spare capacity once saving is done.
    void compact();
    // Memory held for the records (capacity included) and for the texts.
    size_t heldBytes() const { return changes.capacity() * sizeof(CellChange) + texts.heldBytes(); }
};
