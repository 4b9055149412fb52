#pragma once
// The filter command: replaces the table's whole filter state, shows the rows the old filters hid and
// hides the rows the new ones hide. Undo puts the previous state and the very flag bytes back.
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
    // The new state.
    std::string serialize() const override;

    FilterState& newState() { return mNew; }
    FilterState& oldState() { return mOld; }

private:
    struct FlagChange {
        int32_t row;
        uint8_t oldFlag;
        uint8_t newFlag;
    };

    void recordFlagChanges();

    FilterState mNew;
    FilterState mOld;
    // The rows whose flag byte the first execute changed; redo and undo write these bytes back
    // rather than working the rows out again from row numbers that rows moved since may have made stale.
    std::vector<FlagChange> mFlags;
    bool mFlagsRecorded = false;
};

// The filter menu command: removes the filter when there is one (showing every row it hid);
// otherwise sets filter buttons over the columns of the selection that hold something. Null while
// the table is locked, or when the user stopped it while it looked through the columns.
std::unique_ptr<ApplyFilter> toggleFilter(Table& model, const Selection& selection);

class ByteReader;
// The filter command serialize() describes, built again on the table as it was then; null when the
// bytes are not one.
std::unique_ptr<ApplyFilter> rebuildApplyFilter(Table& model, const Selection& selection, ByteReader& in);
