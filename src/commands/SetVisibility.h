#pragma once
// Hides or shows whole rows or whole columns through the flag byte of their system cells.
#include "commands/Command.h"

#include <cstdint>
#include <memory>
#include <vector>

class SetVisibility : public Command {
public:
    struct FlagChange {
        int32_t row;
        int32_t col;
        uint8_t newFlag;
        uint8_t oldFlag;
    };

    SetVisibility(Table& model, const Selection& selection, bool hide);

    bool isEmpty() const override { return mFlags.empty(); }
    void execute() override;
    void undo() override;
    std::string serialize() const override;

    const std::vector<FlagChange>& flags() const { return mFlags; }

private:
    void record(int32_t row, int32_t col, uint8_t target);
    // Unhide with the whole table selected: every hidden row and column.
    void showEverything();

    std::vector<FlagChange> mFlags;  // only the rows or columns whose flag changes
};

// Null while the table is locked. Unhide with the whole table selected shows every hidden row and
// column; otherwise a block of cells or the whole table records nothing.
std::unique_ptr<SetVisibility> setVisibility(Table& model, const Selection& selection, bool hide);

class ByteReader;
// The command serialize() describes, built again on the table as it was then; null when the bytes
// are not one.
std::unique_ptr<SetVisibility> rebuildSetVisibility(Table& model, const Selection& selection, ByteReader& in);
