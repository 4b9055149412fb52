#pragma once
// Inserts empty rows before the first selected row, or empty columns before the first selected
// column, however many are selected.
#include "commands/Command.h"

#include <memory>

class InsertCells : public Command {
public:
    InsertCells(Table& model, const Selection& selection, int32_t count);

    bool isEmpty() const override;
    void execute() override;
    void undo() override;
    std::string serialize() const override;

    int32_t count;

private:
    // Where the new lines go: the first selected one, kept between 1 and the end of the table so
    // that undo removes exactly the lines that were inserted. 0 when the table has none to insert
    // beside.
    int32_t mAt = 0;
};

// Only for whole rows or whole columns; null for a block, the whole table or a locked table.
std::unique_ptr<InsertCells> insertAtSelection(Table& model, const Selection& selection, int32_t count);

class ByteReader;
// The command serialize() describes, built again on the table as it was then; null when the bytes
// are not one.
std::unique_ptr<InsertCells> rebuildInsertCells(Table& model, const Selection& selection, ByteReader& in);
