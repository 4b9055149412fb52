// Storing attribute values with their texts on execute and undo, and the alternate-rows toggle.
#include "commands/SetAttribute.h"

#include "model/Table.h"

SetAttribute::SetAttribute(Table& model, const Selection& selection)
    : Command(CommandKind::Attribute, model, selection) {}

// The slot holds a text of this command's exactly when the side being replaced gave it one: that
// reference is dropped before the slot takes its new value, so no text is kept twice or released
// for a plain number.
void SetAttribute::store(const std::map<int, int64_t>& values, const TextTable& texts,
                             const std::map<int, int64_t>& replaced, const TextTable& replacedTexts) {
    for (const auto& [slot, value] : values) {
        auto before = replaced.find(slot);
        if (before != replaced.end() && replacedTexts.contains(static_cast<TextKey>(before->second)))
            if (const auto current = static_cast<TextKey>(model->attribute(slot))) model->releaseText(current);
        const auto key = static_cast<TextKey>(value);
        if (texts.contains(key))
            model->setAttribute(slot, static_cast<int64_t>(model->internBytes(key, texts.bytesOf(key))));
        else
            model->setAttribute(slot, value);
    }
}

void SetAttribute::execute() { store(newValues, newTexts, oldValues, oldTexts); }

void SetAttribute::undo() { store(oldValues, oldTexts, newValues, newTexts); }

std::unique_ptr<SetAttribute> toggleAlternateRows(Table& model, const Selection& selection) {
    const int64_t current = model.attribute(AttrAltRowColours);
    auto command = std::make_unique<SetAttribute>(model, selection);
    command->newValues[AttrAltRowColours] = current == 0 ? 1 : 0;
    command->oldValues[AttrAltRowColours] = current;
    return command;
}
