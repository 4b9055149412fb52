// Storing attribute values with their texts on execute and undo, and the alternate-rows toggle.
#include "commands/SetAttribute.h"

#include "model/ByteCoder.h"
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

std::string SetAttribute::serialize() const {
    ByteWriter out;
    out.put<uint64_t>(newValues.size());
    for (const auto& [slot, value] : newValues) {
        out.put<int32_t>(slot);
        out.put<int64_t>(value);
        out.putBytes(newTexts.bytesOf(static_cast<TextKey>(value)));  // empty for a plain number
    }
    return out.take();
}

std::unique_ptr<SetAttribute> rebuildSetAttribute(Table& model, const Selection& selection, ByteReader& in) {
    auto command = std::make_unique<SetAttribute>(model, selection);
    const uint64_t count = in.get<uint64_t>();
    for (uint64_t i = 0; i < count && in.ok(); ++i) {
        const int slot = in.get<int32_t>();
        const int64_t value = in.get<int64_t>();
        const std::string_view text = in.getBytes();
        command->newValues[slot] = value;
        command->oldValues[slot] = model.attribute(slot);
        if (!text.empty()) command->newTexts.keep(static_cast<TextKey>(value), text);
    }
    if (!in.finished()) return nullptr;
    return command;
}
