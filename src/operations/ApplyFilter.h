#pragma once
// The filter command: replaces the table's whole filter state and sets the hidden flags of the rows
// the filters hide. Undo puts the previous state and flags back.
#include "commands/Command.h"
#include "model/FilterState.h"

#include <memory>

class ApplyFilter : public Command {
public:
    // old and new both start as the model's current state.
    ApplyFilter(Table& model, const Selection& selection);

    bool isEmpty() const override { return mNew == mOld; }
    void execute() override;
    void undo() override;

    FilterState& newState() { return mNew; }
    FilterState& oldState() { return mOld; }

private:
    FilterState mNew;
    FilterState mOld;
};

// The filter menu command: removes the filter when there is one (showing every row it hid);
// otherwise sets filter buttons over the columns of the selection that hold something. Null while
// the table is locked.
std::unique_ptr<ApplyFilter> toggleFilter(Table& model, const Selection& selection);
