#pragma once
// Changes table attribute slots. A value that is a key of the matching text table stands for that
// text, which is interned into the table's pool when the value is stored (and released again when
// the other side's value replaces it).
#include "commands/TextTable.h"
#include "commands/Command.h"

#include <cstdint>
#include <map>
#include <memory>

class SetAttribute : public Command {
public:
    SetAttribute(Table& model, const Selection& selection);

    bool isEmpty() const override { return newValues.empty(); }
    void execute() override;
    void undo() override;
    std::string serialize() const override;

    std::map<int, int64_t> newValues;  // slot → value
    TextTable newTexts;
    std::map<int, int64_t> oldValues;
    TextTable oldTexts;

private:
    void store(const std::map<int, int64_t>& values, const TextTable& texts, const std::map<int, int64_t>& replaced,
               const TextTable& replacedTexts);
};

// Switches the alternate row colours on or off. Works also while the table is locked.
std::unique_ptr<SetAttribute> toggleAlternateRows(Table& model, const Selection& selection);

class ByteReader;
// The command serialize() describes, built again on the table as it was then (its old values are
// the table's); null when the bytes are not one.
std::unique_ptr<SetAttribute> rebuildSetAttribute(Table& model, const Selection& selection, ByteReader& in);
